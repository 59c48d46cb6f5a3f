// The folder on disk for a read on a thread: the directory reads go on, on
// a thread of their own into two buffers, while the names of the one before
// are put into a piece, so that reading the folder takes about as long as
// its getdents64 calls alone.
#pragma once

#include <memory>
#include <string>

#include "file_dialog/listing/folder_read_thread.h"

namespace file_dialog {

class FolderReadAhead : public FolderSource {
 public:
  FolderReadAhead() = default;
  // Never waits: a directory read that never returns keeps only its own
  // thread and buffers.
  ~FolderReadAhead() override;
  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  int Open(const std::string& path) override;
  bool ReadPiece(FolderListing& piece) override;
  int error() const override { return error_; }
  // A folder's size on disk grows with its entries: past 1 MiB (some 25,000
  // entries on ext4, 50,000 on tmpfs) it takes longer to read than the
  // dialog waits before it is shown.
  bool looks_big() const override { return big_; }
  int folder_fd() const override;

  struct Ahead;

 private:
  void Stop();

  std::shared_ptr<Ahead> ahead_;
  bool threaded_ = false;
  bool big_ = false;
  int error_ = 0;
};

}  // namespace file_dialog
