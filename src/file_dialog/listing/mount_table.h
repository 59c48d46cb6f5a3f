// Which mounted file system a path is on, told from its text and the mount
// table alone: asking the path itself could hang on the very mount it is
// needed to tell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace file_dialog {

class MountTable {
 public:
  // From the text of /proc/self/mountinfo.
  static MountTable Parse(std::string_view mountinfo);
  // The process's own, read now; only "/" when it cannot be read.
  static MountTable Read();

  // The mount point the path is under, the deepest: "/" at the least. A
  // link in the path is not followed.
  const std::string& MountOf(std::string_view path) const;
  std::size_t size() const { return points_.size(); }

 private:
  std::vector<std::string> points_;  // "/" first
};

}  // namespace file_dialog
