#include "file_dialog/rules/user_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>

#include "file_dialog/rules/name_resolution.h"

namespace file_dialog {
namespace {

// Enough for any such file; a bigger one is read this far.
constexpr std::size_t kMostRead = std::size_t{256} << 10;

// In the chooser's order.
constexpr std::array<std::string_view, 6> kUserDirKeys = {"XDG_DESKTOP_DIR",  "XDG_DOCUMENTS_DIR",
                                                          "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR",
                                                          "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR"};

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// "/a/b/" gives "b".
std::string FolderName(const std::string& folder) {
  if (folder.size() <= 1) return folder;
  const std::string_view inside(folder.data(), folder.size() - 1);
  return std::string(inside.substr(inside.rfind('/') + 1));
}

// A value in double quotes, its backslashes taken as escapes, "$HOME" at its
// start the home folder.
std::optional<std::string> UserDirValue(std::string_view value, const std::string& home) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string path;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    path += value[i];
  }
  if (path.starts_with("$HOME")) {
    const std::string rest = path.substr(5);
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    if (home.empty()) return std::nullopt;
    path = home + rest;
  }
  if (path.empty() || path.front() != '/') return std::nullopt;
  return WithSlash(path);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The file's text, or nothing when it is missing or not a regular file: a
// FIFO put there never holds the read.
std::string ReadSmallFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.resize(kMostRead);
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  return text;
}

}  // namespace

std::string ConfigFolder(const char* xdg_config_home, const std::string& home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') return WithSlash(xdg_config_home);
  if (home.empty()) return {};
  return WithSlash(home) + ".config/";
}

std::vector<UserPlace> UserDirs(std::string_view text, const std::string& home) {
  std::array<std::optional<std::string>, kUserDirKeys.size()> found;
  for (std::string_view line : Lines(text)) {
    line = TrimBlanks(line);
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    const auto key = std::find(kUserDirKeys.begin(), kUserDirKeys.end(), line.substr(0, equals));
    if (key == kUserDirKeys.end()) continue;
    found[static_cast<std::size_t>(key - kUserDirKeys.begin())] =
        UserDirValue(line.substr(equals + 1), home);
  }
  std::vector<UserPlace> dirs;
  for (const std::optional<std::string>& folder : found) {
    // Where a folder is not set up, its line names home itself.
    if (!folder || *folder == WithSlash(home)) continue;
    if (std::any_of(dirs.begin(), dirs.end(),
                    [&](const UserPlace& p) { return p.folder == *folder; })) {
      continue;
    }
    dirs.push_back({*folder, FolderName(*folder)});
  }
  return dirs;
}

std::vector<UserPlace> Bookmarks(std::string_view text) {
  std::vector<UserPlace> marks;
  for (std::string_view line : Lines(text)) {
    line = TrimBlanks(line);
    const std::size_t blank = line.find(' ');
    std::string_view uri = line.substr(0, blank);
    const std::string_view label =
        blank == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(blank + 1));
    if (!uri.starts_with("file://")) continue;
    uri.remove_prefix(7);
    if (uri.starts_with("localhost/")) uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/') continue;  // another host's
    const std::optional<std::string> path = PercentDecoded(uri);
    if (!path) continue;
    const std::string folder = WithSlash(*path);
    marks.push_back({folder, label.empty() ? FolderName(folder) : std::string(label)});
  }
  return marks;
}

std::vector<UserPlace> JoinUserPlaces(std::vector<UserPlace> dirs,
                                      const std::vector<UserPlace>& bookmarks) {
  const std::size_t own = dirs.size();
  for (const UserPlace& mark : bookmarks) {
    const auto same = std::find_if(dirs.begin(), dirs.end(),
                                   [&](const UserPlace& p) { return p.folder == mark.folder; });
    if (same == dirs.end()) {
      dirs.push_back(mark);
    } else if (static_cast<std::size_t>(same - dirs.begin()) < own) {
      same->label = mark.label;
    }
  }
  return dirs;
}

std::vector<UserPlace> ReadUserPlaces(const std::string& config, const std::string& home) {
  if (config.empty()) return {};
  return JoinUserPlaces(UserDirs(ReadSmallFile(config + "user-dirs.dirs"), home),
                        Bookmarks(ReadSmallFile(config + "gtk-3.0/bookmarks")));
}

}  // namespace file_dialog
