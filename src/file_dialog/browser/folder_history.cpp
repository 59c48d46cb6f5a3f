#include "file_dialog/browser/folder_history.h"

#include <algorithm>

#include "file_dialog/rules/name_resolution.h"

namespace file_dialog {

void FolderHistory::Visit(const std::string& folder) {
  std::string shown = WithSlash(folder);
  if (!folders_.empty() && folders_[at_] == shown) return;
  if (!folders_.empty()) folders_.resize(at_ + 1);
  folders_.push_back(std::move(shown));
  if (folders_.size() > kLimit) folders_.erase(folders_.begin());
  at_ = folders_.size() - 1;
}

bool FolderHistory::Back(const std::function<bool(const std::string&)>& show) {
  return can_go_back() && Step(at_ - 1, show);
}

bool FolderHistory::Forward(const std::function<bool(const std::string&)>& show) {
  return can_go_forward() && Step(at_ + 1, show);
}

bool FolderHistory::Step(std::size_t to, const std::function<bool(const std::string&)>& show) {
  // Moved first, so that the Visit which showing the folder makes is no new
  // step; moved back if it could not be shown.
  std::size_t from = at_;
  std::vector<std::string> kept = folders_;
  at_ = to;
  if (show(folders_[to])) return true;
  folders_ = std::move(kept);
  at_ = from;
  return false;
}

void EarlierFolders::Add(const std::string& confirmed_path) {
  std::size_t slash = confirmed_path.rfind('/');
  if (slash == std::string::npos) return;
  std::string folder = confirmed_path.substr(0, slash + 1);
  folders_.erase(std::remove(folders_.begin(), folders_.end(), folder), folders_.end());
  folders_.insert(folders_.begin(), std::move(folder));
  if (folders_.size() > kLimit) folders_.pop_back();
}

std::vector<LookInPlace> LookInPlaces(const std::string& shown, const std::string& home,
                                      const std::vector<UserPlace>& user, const std::string& start,
                                      const EarlierFolders& earlier) {
  std::vector<LookInPlace> places;
  std::string folder = WithSlash(shown);
  std::size_t depth = 0;
  for (std::size_t slash = folder.find('/'); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    places.push_back({folder.substr(0, slash + 1), LookInPlace::Kind::Parent, depth++, {}});
  }
  if (!places.empty()) places.back().kind = LookInPlace::Kind::Shown;
  auto add = [&](const std::string& other, LookInPlace::Kind kind, const std::string& label = {}) {
    if (other.empty()) return;
    std::string with_slash = WithSlash(other);
    for (const LookInPlace& place : places) {
      if (place.folder == with_slash) return;
    }
    places.push_back({with_slash, kind, 0, label});
  };
  add(home, LookInPlace::Kind::Home);
  for (const UserPlace& place : user) add(place.folder, LookInPlace::Kind::User, place.label);
  add(start, LookInPlace::Kind::Start);
  for (const std::string& other : earlier.folders()) add(other, LookInPlace::Kind::Earlier);
  return places;
}

}  // namespace file_dialog
