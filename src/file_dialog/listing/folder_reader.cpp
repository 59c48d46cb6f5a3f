#include "file_dialog/listing/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace file_dialog {
namespace {

// A link needs a stat to tell a folder; a broken link is listed as a file.
// An entry of no type is not looked up here: on a file system that gives
// none, that would be a stat a name while the folder is read.
bool IsFolderEntry(int dir_fd, const dirent64& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK) return false;
  struct stat st;
  return fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

FolderReader::~FolderReader() { Close(); }

void FolderReader::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int FolderReader::Open(const std::string& path) {
  Close();
  error_ = 0;
  fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return error_ = errno;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  return 0;
}

bool FolderReader::ReadPiece(FolderListing& listing) {
  if (fd_ < 0) return false;
  ssize_t got = getdents64(fd_, buffer_.get(), kBufferSize);
  if (got <= 0) {
    error_ = got < 0 ? errno : 0;
    Close();
    return false;
  }
  if (!AddEntries(fd_, buffer_.get(), static_cast<std::size_t>(got), listing)) {
    error_ = EOVERFLOW;
    Close();
    return false;
  }
  return true;
}

bool AddEntries(int dir_fd, const char* buffer, std::size_t size, FolderListing& listing) {
  for (std::size_t at = 0; at < size;) {
    const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
    at += entry->d_reclen;
    if (IsDotOrDotDot(entry->d_name)) continue;
    if (!listing.Add(entry->d_name, IsFolderEntry(dir_fd, *entry), entry->d_type == DT_UNKNOWN)) {
      return false;
    }
  }
  return true;
}

}  // namespace file_dialog
