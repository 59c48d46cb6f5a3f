// A folder read on a thread of its own, handed over a piece at a time, so
// that the dialog stays awake whatever the folder's file system does.
// Dropping it never waits: the thread stops after the call under way, or
// never, if that call never returns (a hung mount); it owns everything it
// touches meanwhile.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/look_ups.h"

namespace file_dialog {

// What the thread reads from: the folder on disk, or what a test makes.
class FolderSource {
 public:
  virtual ~FolderSource() = default;
  virtual int Open(const std::string& path) = 0;  // 0, or the errno
  // Adds the next entries to piece; false at the end or on failure.
  virtual bool ReadPiece(FolderListing& piece) = 0;
  virtual int error() const = 0;  // 0 at the end, or the errno
  // Whether the folder opened is, by its size, one whose read takes a while.
  virtual bool looks_big() const { return false; }
  // The folder opened, while it is being read; -1 when the source has none.
  virtual int folder_fd() const { return -1; }
};

std::unique_ptr<FolderSource> DiskFolderSource();

struct ReadProgress {
  // Which of the candidate folders was opened; -1 while none is yet.
  int opened = -1;
  bool done = false;
  // At the end: 0, or the errno of the last candidate that would not open, or
  // of a read that failed part way.
  int error = 0;
  std::size_t names = 0;  // read so far, including those not yet taken
  bool big = false;       // the folder opened looks big
};

class FolderReadThread {
 public:
  // Opens the first of candidates that opens and reads it: on a read
  // thread of look_ups, or, without it, on a thread of its own.
  explicit FolderReadThread(std::vector<std::string> candidates,
                            std::unique_ptr<FolderSource> source = DiskFolderSource(),
                            LookUps* look_ups = nullptr);
  ~FolderReadThread();
  FolderReadThread(const FolderReadThread&) = delete;
  FolderReadThread& operator=(const FolderReadThread&) = delete;

  // Readable whenever something has come since the last Take: for poll.
  int wake_fd() const;
  // Appends the entries read since the last call to listing.
  ReadProgress Take(FolderListing& listing);
  // Once a candidate has opened: a descriptor of that folder of its own, for
  // looking its entries up, else -1. Opening it again on the dialog's thread
  // could hang there, on a mount that no longer answers.
  int TakeFolderFd();
  // Not started yet, for its file system's read threads are all held.
  bool stalled() const { return ticket_.stalled(); }

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  LookUps::Ticket ticket_;
};

}  // namespace file_dialog
