// A fresh folder for one test, removed with all its content when the object
// goes. Its path never ends in "/"; "folder / name" joins with exactly one,
// so "folder / """ is the folder as the dialog shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  TempFolder();  // under the system's temporary folder
  explicit TempFolder(const std::string& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const;

  // Creates a file, or a folder, with the folders above it; returns its path.
  std::string File(std::string_view relative, std::string_view content = "") const;
  std::string Folder(std::string_view relative) const;

 private:
  std::string path_;
};

// Where many files are made quickly: /dev/shm where it is usable and has the
// inodes and space for them, else the usual temporary folder. A TempFolder
// made there removes what it holds when it ends.
std::string FastScratchParent(std::uintmax_t files, std::uintmax_t bytes);

}  // namespace testing_support
