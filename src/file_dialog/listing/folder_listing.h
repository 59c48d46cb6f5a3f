// One folder's entries as read from disk: names in one arena, kinds from the
// directory entry's type (a stat only when that is unknown or a link). An
// entry costs its name, two bytes before it (its length and kind) and four
// for where it is: a million names need no array of a million of anything
// else, and adding never moves what is there.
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

  std::size_t size() const { return size_; }
  std::string_view name(std::size_t i) const;
  bool is_folder(std::size_t i) const { return (Header(i)[1] & kFolderBit) != 0; }
  bool is_hidden(std::size_t i) const { return name(i).front() == '.'; }
  // Its directory entry gave no type: listed as a file until looked up.
  bool kind_unknown(std::size_t i) const { return (Header(i)[1] & kUnknownBit) != 0; }
  // What a look-up found it to be.
  void SetKind(std::size_t i, bool is_folder);
  // For a pass over entries in an order of their own: asks the memory for
  // where entry i's name is (step 0), then, a little later, for the name.
  void ReadAhead(std::size_t i, int step) const {
    if (step == 0) {
      __builtin_prefetch(&ref_blocks_[i >> kRefBlockBits][i & (kRefBlock - 1)]);
    } else {
      __builtin_prefetch(Header(i));
    }
  }

  void Clear();
  // False once the arena cannot be addressed any further, or for a name
  // longer than any file system allows.
  bool Add(std::string_view name, bool is_folder, bool kind_unknown = false);
  // Takes over another listing's entries after these ones without copying
  // their names; false, and nothing taken, once the arena would be too big.
  bool Append(FolderListing&& piece);

 private:
  // Names live in fixed chunks so that adding one never moves the others.
  static constexpr unsigned kChunkBits = 20;
  static constexpr std::size_t kMaxChunks = std::size_t{1} << (32 - kChunkBits);
  // Where each entry is, in blocks for the same reason: a growing array of
  // a million would be copied at each growth and held twice meanwhile.
  static constexpr unsigned kRefBlockBits = 14;
  static constexpr std::size_t kRefBlock = std::size_t{1} << kRefBlockBits;
  // The header: the length's low byte, then its high bits and the kind.
  static constexpr unsigned char kFolderBit = 0x80;
  static constexpr unsigned char kUnknownBit = 0x40;
  static constexpr std::size_t kMaxName = (std::size_t{kUnknownBit} << 8) - 1;

  const unsigned char* Header(std::size_t i) const;
  void PushRef(std::uint32_t ref);

  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunk_used_ = std::size_t{1} << kChunkBits;
  std::vector<std::unique_ptr<std::uint32_t[]>> ref_blocks_;  // chunk << kChunkBits | offset
  std::size_t size_ = 0;
};

}  // namespace file_dialog
