#include "file_dialog/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace file_dialog {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// A link or an unknown type needs a stat to tell a folder; a broken link is
// listed as a file.
bool IsFolderEntry(int dir_fd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st;
  return fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::string_view FolderListing::name(std::size_t i) const {
  std::uint32_t ref = refs_[i];
  const char* at = chunks_[ref >> kChunkBits].get() + (ref & (kChunkSize - 1));
  std::size_t length = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8;
  return {at + 2, length};
}

void FolderListing::Clear() {
  chunks_.clear();
  chunk_used_ = kChunkSize;
  refs_.clear();
  folder_.clear();
}

bool FolderListing::Add(std::string_view entry_name, bool is_folder) {
  std::size_t need = entry_name.size() + 2;
  if (chunk_used_ + need > kChunkSize) {
    // A reference holds the chunk in its top bits; past that it would wrap.
    if (chunks_.size() >= kMaxChunks) return false;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    chunk_used_ = 0;
  }
  char* at = chunks_.back().get() + chunk_used_;
  at[0] = static_cast<char>(entry_name.size() & 0xFF);
  at[1] = static_cast<char>(entry_name.size() >> 8);
  std::memcpy(at + 2, entry_name.data(), entry_name.size());
  refs_.push_back(static_cast<std::uint32_t>((chunks_.size() - 1) << kChunkBits | chunk_used_));
  chunk_used_ += need;
  folder_.push_back(is_folder ? 1 : 0);
  return true;
}

int FolderListing::Read(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  Clear();
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    int error = errno;
    close(fd);
    return error;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    if (IsDotOrDotDot(entry->d_name)) continue;
    if (!Add(entry->d_name, IsFolderEntry(fd, *entry))) {
      error = EOVERFLOW;
      break;
    }
  }
  closedir(dir);
  if (error != 0) Clear();
  return error;
}

}  // namespace file_dialog
