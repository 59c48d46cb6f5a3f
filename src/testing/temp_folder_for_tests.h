// A real folder under /tmp for the model's tests, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace terminal_dialog {

class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/filedlg_model_XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = std::string(name) + "/";
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends with "/".
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }

  // Creates the file and any folders above it.
  void File(std::string_view relative) const {
    std::filesystem::path full = *this / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream{full};
  }
  void Folder(std::string_view relative) const {
    std::filesystem::create_directories(*this / relative);
  }

 private:
  std::string path_;
};

}  // namespace terminal_dialog
