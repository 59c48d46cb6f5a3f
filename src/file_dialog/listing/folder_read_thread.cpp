#include "file_dialog/listing/folder_read_thread.h"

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
#include <utility>

#include "file_dialog/listing/folder_read_ahead.h"
#include "platform/worker_signals.h"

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

  // Publishes a piece (and the end, when there is one).
  void Hand(FolderListing piece, const ReadProgress& now) {
    {
      std::lock_guard lock(mutex);
      const std::size_t names = progress.names + piece.size();
      if (piece.size() > 0) pieces.push_back(std::move(piece));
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
    KeepFolderFd(candidates[static_cast<std::size_t>(now.opened)]);
    Hand({}, now);
    for (bool more = true; more;) {
      FolderListing piece;
      more = reader.ReadPiece(piece);
      if (stop) return;
      if (!more) {
        now.done = true;
        now.error = reader.error();
      }
      Hand(std::move(piece), now);
    }
  }

  // Here, not on the dialog's thread: the folder opened once, but a mount
  // can stop answering at any time.
  void KeepFolderFd(const std::string& path) {
    const int own = source->folder_fd();
    const int fd = own >= 0 ? fcntl(own, F_DUPFD_CLOEXEC, 0)
                            : open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::lock_guard lock(mutex);
    folder_fd = fd;
  }

  const int wake_fd;
  std::vector<std::string> candidates;
  std::unique_ptr<FolderSource> source;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<FolderListing> pieces;
  ReadProgress progress;
  int folder_fd = -1;
};

FolderReadThread::FolderReadThread(std::vector<std::string> candidates,
                                   std::unique_ptr<FolderSource> source, LookUps* look_ups)
    : shared_(std::make_shared<Shared>()) {
  shared_->candidates = std::move(candidates);
  shared_->source = std::move(source);
  if (look_ups != nullptr) {
    const std::string where = shared_->candidates.empty() ? "/" : shared_->candidates.front();
    ticket_ = look_ups->Post(
        where, LookUps::Kind::Read,
        [shared = shared_](const LookUps::Stop&, unsigned) { shared->Run(); },
        [shared = shared_](int error) {
          if (error != 0) shared->Fail(error);
        });
    return;
  }
  try {
    const platform::WorkerSignalsBlocked signals;
    std::thread([shared = shared_] { shared->Run(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: read here, as if the folder were small.
    shared_->Run();
  }
}

FolderReadThread::~FolderReadThread() { shared_->stop = true; }

int FolderReadThread::wake_fd() const { return shared_->wake_fd; }

int FolderReadThread::TakeFolderFd() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->folder_fd, -1);
}

ReadProgress FolderReadThread::Take(FolderListing& listing) {
  std::uint64_t count = 0;
  (void)!read(shared_->wake_fd, &count, sizeof count);
  std::vector<FolderListing> pieces;
  ReadProgress progress;
  {
    std::lock_guard lock(shared_->mutex);
    pieces.swap(shared_->pieces);
    progress = shared_->progress;
  }
  try {
    for (FolderListing& piece : pieces) {
      if (!listing.Append(std::move(piece))) {
        progress.done = true;
        progress.error = EOVERFLOW;
        break;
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
