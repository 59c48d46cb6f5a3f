// A folder read a piece at a time, one getdents64 call into a 1 MiB buffer
// each, so that its reader can do other work between pieces or run it on a
// thread of its own. Far fewer calls than readdir's small buffer makes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "file_dialog/listing/folder_listing.h"

namespace file_dialog {

class FolderReader {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  FolderReader() = default;
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // 0, or the errno of the failure.
  int Open(const std::string& path);
  // Adds the next piece's entries to listing, "." and ".." left out. False
  // once the folder is read to its end or has failed; error() tells which.
  bool ReadPiece(FolderListing& listing);
  // 0 at the end, or the errno that stopped the read.
  int error() const { return error_; }

 private:
  void Close();

  int fd_ = -1;
  int error_ = 0;
  std::unique_ptr<char[]> buffer_;
};

// The entries of one getdents64 buffer of size bytes, "." and ".." left
// out; a link's or an unknown type's kind is looked up in dir_fd. False once
// the listing can take no more.
bool AddEntries(int dir_fd, const char* buffer, std::size_t size, FolderListing& listing);

}  // namespace file_dialog
