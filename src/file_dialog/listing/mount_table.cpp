#include "file_dialog/listing/mount_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace file_dialog {
namespace {

// mountinfo writes a space, a tab, a newline and a backslash as \ooo.
std::string Unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The fifth field: the mount point.
std::string_view MountPointField(std::string_view line) {
  for (int field = 0; field < 4; ++field) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {};
    line.remove_prefix(space + 1);
  }
  return line.substr(0, line.find(' '));
}

bool Under(std::string_view path, std::string_view point) {
  if (point == "/") return true;
  return path.substr(0, point.size()) == point &&
         (path.size() == point.size() || path[point.size()] == '/');
}

}  // namespace

MountTable MountTable::Parse(std::string_view mountinfo) {
  MountTable table;
  table.points_.push_back("/");
  while (!mountinfo.empty()) {
    const std::size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
    std::string point = Unescaped(MountPointField(mountinfo.substr(0, end)));
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    if (point.size() > 1 && point.front() == '/') table.points_.push_back(std::move(point));
  }
  return table;
}

MountTable MountTable::Read() {
  std::string text;
  const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buffer[8192];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
  }
  return Parse(text);
}

const std::string& MountTable::MountOf(std::string_view path) const {
  const std::string* deepest = &points_.front();
  for (const std::string& point : points_) {
    if (point.size() > deepest->size() && Under(path, point)) deepest = &point;
  }
  return *deepest;
}

}  // namespace file_dialog
