// One folder's entries as read from disk: names in one arena, kinds from the
// directory entry's type (a stat only when that is unknown or a link).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace file_dialog {

class FolderListing {
 public:
  // Reads the folder at path; 0, or the errno of the failure. A folder that
  // cannot be opened leaves the listing as it was; a failure while reading
  // leaves it empty. "." and ".." are left out.
  int Read(const std::string& path);

  std::size_t size() const { return refs_.size(); }
  std::string_view name(std::size_t i) const;
  bool is_folder(std::size_t i) const { return folder_[i] != 0; }
  bool is_hidden(std::size_t i) const { return name(i).front() == '.'; }

  void Clear();
  // False once the arena cannot be addressed any further.
  bool Add(std::string_view name, bool is_folder);
  // Takes over another listing's entries after these ones without copying
  // their names; false, and nothing taken, once the arena would be too big.
  bool Append(FolderListing&& piece);

 private:
  // Names live in fixed chunks so that adding one never moves the others.
  static constexpr unsigned kChunkBits = 20;
  static constexpr std::size_t kMaxChunks = std::size_t{1} << (32 - kChunkBits);
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunk_used_ = std::size_t{1} << kChunkBits;
  std::vector<std::uint32_t> refs_;  // chunk << kChunkBits | offset
  std::vector<std::uint8_t> folder_;
};

}  // namespace file_dialog
