// The places a dialog offers besides its list: Back and Forward through the
// folders it has shown, as the platform's dialog has them, and the "Look in"
// list of the shown folder's parents, the home folder, the folder the dialog
// started in and the folders of earlier choices.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_dialog/rules/user_places.h"

namespace file_dialog {

class FolderHistory {
 public:
  static constexpr std::size_t kLimit = 100;

  // A folder now shown. What was ahead of the current one is dropped, as in
  // a browser; the current folder again is no new step.
  void Visit(const std::string& folder);

  // show(folder) shows the folder before (after) the current one; the step
  // is taken only when it succeeds. False: no such folder, or show failed.
  bool Back(const std::function<bool(const std::string&)>& show);
  bool Forward(const std::function<bool(const std::string&)>& show);

  bool can_go_back() const { return at_ > 0; }
  bool can_go_forward() const { return at_ + 1 < folders_.size(); }

 private:
  bool Step(std::size_t to, const std::function<bool(const std::string&)>& show);

  std::vector<std::string> folders_;
  std::size_t at_ = 0;
};

// Folders of the paths confirmed in this run, the latest first, each once.
class EarlierFolders {
 public:
  static constexpr std::size_t kLimit = 10;
  void Add(const std::string& confirmed_path);
  const std::vector<std::string>& folders() const { return folders_; }

 private:
  std::vector<std::string> folders_;
};

struct LookInPlace {
  enum class Kind { Parent, Shown, Home, User, Start, Earlier };
  std::string folder;  // ends with "/"
  Kind kind = Kind::Parent;
  std::size_t depth = 0;  // the parents' and the shown folder's, "/" being 0
  std::string label;      // User: what it is called
};

// From "/" down to the shown folder, then the home folder, the user's
// folders and bookmarks, the start folder and the earlier ones where they
// are not in the list already. Folders end with "/"; home and start may be
// empty (none).
std::vector<LookInPlace> LookInPlaces(const std::string& shown, const std::string& home,
                                      const std::vector<UserPlace>& user, const std::string& start,
                                      const EarlierFolders& earlier);

}  // namespace file_dialog
