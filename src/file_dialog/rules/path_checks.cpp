#include "file_dialog/rules/path_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "text/name_display.h"

namespace file_dialog {
namespace {

std::atomic<DiskLookWatcher> Watcher{nullptr};

void Tell(std::string_view call, const std::string& path) {
  if (DiskLookWatcher watcher = Watcher.load(std::memory_order_relaxed)) watcher(call, path);
}

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

std::size_t NameLimit(const std::string& folder) {
  Tell("pathconf", folder);
  errno = 0;
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  // -1 without errno: no limit; with one, the common limit is the best guess.
  if (limit < 0) return errno == 0 ? static_cast<std::size_t>(-1) : NAME_MAX;
  return static_cast<std::size_t>(limit);
}

// What the link at path holds, when path is one; empty otherwise.
std::string BrokenLinkAt(const std::string& path) {
  Tell("readlink", path);
  std::string target(PATH_MAX, '\0');
  const ssize_t got = readlink(path.c_str(), target.data(), target.size());
  if (got <= 0) return {};
  target.resize(static_cast<std::size_t>(got));
  return target;
}

}  // namespace

void WatchDiskLooks(DiskLookWatcher watcher) { Watcher.store(watcher); }

PathState InspectPath(const std::string& path) {
  Tell("stat", path);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    return {S_ISDIR(st.st_mode) ? PathState::Kind::Folder : PathState::Kind::File, 0, {}};
  }
  const int error = errno;
  if (error == ENOENT) return {PathState::Kind::Missing, error, BrokenLinkAt(path)};
  if (error == ENOTDIR) return {PathState::Kind::Missing, error, {}};
  return {PathState::Kind::Unusable, error, {}};
}

std::string BrokenLinkMessage(std::string_view path, const PathState& state) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return Shown(name) + " is a link to " + Shown(state.broken_link) + ", which does not exist.";
}

bool EntryExists(const std::string& path) {
  Tell("lstat", path);
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsFileEntry(const std::string& path) {
  Tell("lstat", path);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISLNK(st.st_mode)) return !S_ISDIR(st.st_mode);
  Tell("stat", path);
  return stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

std::string ErrorReason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
  return reason;
}

std::string UnusableMessage(std::string_view shown, int error) {
  switch (error) {
    case EACCES:
      return std::string(shown) + ": access denied. Check the permissions and try again.";
    case ELOOP:
      return std::string(shown) + ": too many levels of links.";
    case ENAMETOOLONG:
      return std::string(shown) + ": the name is too long.";
    default:
      return std::string(shown) + ": " + ErrorReason(error) + ".";
  }
}

std::string TooLongMessage(std::string_view what, std::size_t size, std::size_t room) {
  return std::string(what) + " too long: " + std::to_string(size) + " bytes, room for " +
         std::to_string(room) + ".";
}

NameRoom::NameRoom(std::string folder) : folder_(std::move(folder)) {
  // Parts that exist fit; the first that does not, and all after it, go in
  // the file system of the folder before it.
  for (std::size_t start = 1; start < folder_.size();) {
    const std::size_t end = std::min(folder_.find('/', start), folder_.size());
    if (folder_there_ && !EntryExists(folder_.substr(0, end))) {
      folder_there_ = false;
      room_ = NameLimit(folder_.substr(0, start));
    }
    if (!folder_there_ && end - start > *room_) {
      long_folder_part_ = LongPart{folder_.substr(start, end - start), *room_};
      return;
    }
    start = end + 1;
  }
}

std::size_t NameRoom::Room() {
  if (!room_) room_ = NameLimit(folder_);
  return *room_;
}

std::optional<NameRoom::LongPart> NameRoom::TooLong(std::string_view name) {
  if (long_folder_part_) return long_folder_part_;
  if (name.size() <= Room()) return std::nullopt;
  // A name that is there fits, whatever the file system says of its room.
  if (folder_there_ && EntryExists(folder_ + std::string(name))) return std::nullopt;
  return LongPart{std::string(name), Room()};
}

std::optional<std::string> CannotCreateIn(const std::string& folder, std::string_view make) {
  Tell("access", folder);
  // The effective ids, as open() would use them.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
  return "Cannot " + std::string(make) + " in " + Shown(folder) + ": " + ErrorReason(errno) + ".";
}

}  // namespace file_dialog
