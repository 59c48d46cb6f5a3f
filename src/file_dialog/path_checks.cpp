#include "file_dialog/path_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "text/name_display.h"

namespace file_dialog {
namespace {

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

// strerror's text inside a sentence: "permission denied".
std::string Reason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
  return reason;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::size_t NameLimit(const std::string& folder) {
  errno = 0;
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  // -1 without errno: no limit; with one, the common limit is the best guess.
  if (limit < 0) return errno == 0 ? static_cast<std::size_t>(-1) : NAME_MAX;
  return static_cast<std::size_t>(limit);
}

}  // namespace

PathState InspectPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    return {S_ISDIR(st.st_mode) ? PathState::Kind::Folder : PathState::Kind::File, 0};
  }
  if (errno == ENOENT || errno == ENOTDIR) return {PathState::Kind::Missing, errno};
  return {PathState::Kind::Unusable, errno};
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
      return std::string(shown) + ": " + Reason(error) + ".";
  }
}

std::optional<std::string> NameTooLong(const std::string& path) {
  // Parts that exist fit; the first that does not, and all after it, go in
  // the file system of the folder before it.
  bool new_part = false;
  std::size_t limit = 0;
  for (std::size_t start = 1; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (!new_part && !Exists(path.substr(0, end))) {
      new_part = true;
      limit = NameLimit(path.substr(0, start));
    }
    if (new_part && end - start > limit) {
      return Shown(std::string_view(path).substr(start, end - start)) +
             ": the name is too long: " + std::to_string(end - start) + " bytes, room for " +
             std::to_string(limit) + ".";
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> CannotCreateIn(const std::string& folder) {
  // The effective ids, as open() would use them.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
  return "Cannot create files in " + Shown(folder) + ": " + Reason(errno) + ".";
}

}  // namespace file_dialog
