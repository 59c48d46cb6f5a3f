#include "file_dialog/listing/folder_read_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "file_dialog/listing/folder_reader.h"
#include "platform/worker_signals.h"

namespace file_dialog {
namespace {

constexpr int kBuffers = 2;
constexpr off_t kBigFolderBytes = off_t{1} << 20;

struct Filled {
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
};

}  // namespace

// Shared by the reading thread and the one putting names into pieces; the
// folder is closed when both are done with it.
struct FolderReadAhead::Ahead {
  explicit Ahead(int folder_fd) : fd(folder_fd) {
    for (int i = 0; i < kBuffers; ++i) {
      free.push_back(std::make_unique_for_overwrite<char[]>(FolderReader::kBufferSize));
    }
  }
  ~Ahead() { close(fd); }

  // One directory read into a free buffer; false at the end, on failure or
  // once stopped.
  bool ReadOne() {
    std::unique_ptr<char[]> buffer;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return stop || !free.empty(); });
      if (stop) return false;
      buffer = std::move(free.back());
      free.pop_back();
    }
    const ssize_t got = getdents64(fd, buffer.get(), FolderReader::kBufferSize);
    const int why = got < 0 ? errno : 0;
    {
      std::lock_guard lock(mutex);
      if (got > 0) {
        filled.push_back({std::move(buffer), static_cast<std::size_t>(got)});
      } else {
        ended = true;
        error = why;
      }
    }
    changed.notify_all();
    return got > 0;
  }

  void ReadAll() {
    try {
      while (ReadOne()) {
      }
    } catch (const std::bad_alloc&) {
      {
        std::lock_guard lock(mutex);
        ended = true;
        error = ENOMEM;
      }
      changed.notify_all();
    }
  }

  const int fd;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::unique_ptr<char[]>> free;
  std::deque<Filled> filled;
  bool ended = false;
  int error = 0;
  bool stop = false;
};

FolderReadAhead::~FolderReadAhead() { Stop(); }

void FolderReadAhead::Stop() {
  if (!ahead_) return;
  {
    std::lock_guard lock(ahead_->mutex);
    ahead_->stop = true;
  }
  ahead_->changed.notify_all();
  ahead_.reset();
}

int FolderReadAhead::Open(const std::string& path) {
  Stop();
  error_ = 0;
  big_ = false;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return error_ = errno;
  struct stat st;
  big_ = fstat(fd, &st) == 0 && st.st_size >= kBigFolderBytes;
  try {
    ahead_ = std::make_shared<Ahead>(fd);
  } catch (const std::bad_alloc&) {
    close(fd);
    throw;
  }
  try {
    const platform::WorkerSignalsBlocked signals;
    std::thread([ahead = ahead_] { ahead->ReadAll(); }).detach();
    threaded_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: each piece is read when it is asked for.
    threaded_ = false;
  }
  return 0;
}

int FolderReadAhead::folder_fd() const { return ahead_ ? ahead_->fd : -1; }

bool FolderReadAhead::ReadPiece(FolderListing& piece) {
  if (!ahead_) return false;
  if (!threaded_) ahead_->ReadOne();
  Filled next;
  {
    std::unique_lock lock(ahead_->mutex);
    ahead_->changed.wait(lock, [this] { return ahead_->ended || !ahead_->filled.empty(); });
    if (ahead_->filled.empty()) {
      error_ = ahead_->error;
      lock.unlock();
      Stop();
      return false;
    }
    next = std::move(ahead_->filled.front());
    ahead_->filled.pop_front();
  }
  const bool fits = AddEntries(ahead_->fd, next.buffer.get(), next.size, piece);
  {
    std::lock_guard lock(ahead_->mutex);
    ahead_->free.push_back(std::move(next.buffer));
  }
  ahead_->changed.notify_all();
  if (fits) return true;
  error_ = EOVERFLOW;
  Stop();
  return false;
}

}  // namespace file_dialog
