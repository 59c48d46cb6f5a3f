#include "file_dialog/folder_read_thread.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "file_dialog/folder_read_ahead.h"
#include "file_dialog/parallel_blocks.h"

namespace file_dialog {

std::unique_ptr<FolderSource> DiskFolderSource() { return std::make_unique<FolderReadAhead>(); }

struct FolderReadThread::Shared {
  Shared() : wake_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Shared() {
    if (wake_fd >= 0) close(wake_fd);
    if (folder_fd >= 0) close(folder_fd);
  }

  void Wake() const {
    const std::uint64_t one = 1;
    if (wake_fd >= 0) (void)!write(wake_fd, &one, sizeof one);
  }

  struct Piece {
    FolderListing names;
    std::vector<EntryDetails> details;  // empty, or one for each name
  };

  // Publishes a piece (and the end, when there is one).
  void Hand(Piece piece, const ReadProgress& now) {
    {
      std::lock_guard lock(mutex);
      const std::size_t names = progress.names + piece.names.size();
      if (piece.names.size() > 0) pieces.push_back(std::move(piece));
      progress = now;
      progress.names = names;
    }
    Wake();
  }

  void Run() {
    try {
      Read();
    } catch (const std::bad_alloc&) {
      // The pieces handed over so far stay for the dialog to drop.
      Fail(ENOMEM);
    }
  }

  void Fail(int error) {
    {
      std::lock_guard lock(mutex);
      progress.done = true;
      progress.error = error;
    }
    Wake();
  }

  void Read() {
    FolderSource& reader = *source;
    ReadProgress now;
    for (std::size_t i = 0; i < candidates.size() && now.opened < 0; ++i) {
      if (stop) return;
      now.error = reader.Open(candidates[i]);
      if (now.error == 0) now.opened = static_cast<int>(i);
    }
    now.big = now.opened >= 0 && reader.looks_big();
    if (now.opened < 0) {
      now.done = true;
      Hand({}, now);
      return;
    }
    Hand({}, now);
    for (bool more = true; more;) {
      Piece piece;
      more = reader.ReadPiece(piece.names);
      if (stop) return;
      if (want_details) LookUp(candidates[static_cast<std::size_t>(now.opened)], piece);
      if (stop) return;
      if (!more) {
        now.done = true;
        now.error = reader.error();
      }
      Hand(std::move(piece), now);
    }
  }

  // Over the cores, as the dialog looks up a whole listing.
  void LookUp(const std::string& folder, Piece& piece) {
    if (!look_up || piece.names.size() == 0) return;
    if (folder_fd < 0) folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) return;
    piece.details.resize(piece.names.size());
    constexpr std::size_t kBlock = 1024;
    ForEachBlock(piece.names.size(), kBlock, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        piece.details[i] = look_up(folder_fd, piece.names.name(i));
      }
    });
  }

  const int wake_fd;
  std::vector<std::string> candidates;
  std::unique_ptr<FolderSource> source;
  EntryLookUp look_up;
  int folder_fd = -1;  // the read's own, for looking up
  std::atomic<bool> want_details{false};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<Piece> pieces;
  ReadProgress progress;
};

FolderReadThread::FolderReadThread(std::vector<std::string> candidates,
                                   std::unique_ptr<FolderSource> source, EntryLookUp look_up,
                                   bool want_details)
    : shared_(std::make_shared<Shared>()) {
  shared_->candidates = std::move(candidates);
  shared_->source = std::move(source);
  shared_->look_up = std::move(look_up);
  shared_->want_details = want_details;
  try {
    std::thread([shared = shared_] { shared->Run(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: read here, as if the folder were small.
    shared_->Run();
  }
}

FolderReadThread::~FolderReadThread() { shared_->stop = true; }

int FolderReadThread::wake_fd() const { return shared_->wake_fd; }

void FolderReadThread::WantDetails(bool want) { shared_->want_details = want; }

ReadProgress FolderReadThread::Take(FolderListing& listing, std::vector<LookedUp>* looked_up) {
  std::uint64_t count = 0;
  (void)!read(shared_->wake_fd, &count, sizeof count);
  std::vector<Shared::Piece> pieces;
  ReadProgress progress;
  {
    std::lock_guard lock(shared_->mutex);
    pieces.swap(shared_->pieces);
    progress = shared_->progress;
  }
  try {
    for (Shared::Piece& piece : pieces) {
      const std::size_t first = listing.size();
      if (!listing.Append(std::move(piece.names))) {
        progress.done = true;
        progress.error = EOVERFLOW;
        break;
      }
      if (looked_up != nullptr && !piece.details.empty()) {
        looked_up->push_back({first, std::move(piece.details)});
      }
    }
  } catch (const std::bad_alloc&) {
    progress.done = true;
    progress.error = ENOMEM;
  }
  if (progress.done) shared_->stop = true;
  return progress;
}

}  // namespace file_dialog
