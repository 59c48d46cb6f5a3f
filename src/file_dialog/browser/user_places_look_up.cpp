#include "file_dialog/browser/user_places_look_up.h"

#include <sys/stat.h>

namespace file_dialog {

void UserPlacesLookUp::Start(LookUps& look_ups, const std::string& config, const std::string& home,
                             std::function<void()> changed) {
  if (started_) return;
  started_ = true;
  changed_ = std::move(changed);
  if (config.empty()) return;
  auto read = std::make_shared<std::vector<UserPlace>>();
  tickets_.push_back(look_ups.Post(
      config, LookUps::Kind::LookUp,
      [read, config, home](const LookUps::Stop&, unsigned) {
        *read = ReadUserPlaces(config, home);
      },
      [this, read, &look_ups](int error) {
        if (error == 0) Check(look_ups, std::move(*read));
      }));
}

void UserPlacesLookUp::Check(LookUps& look_ups, std::vector<UserPlace> places) {
  found_->places = std::move(places);
  found_->there.assign(found_->places.size(), false);
  for (std::size_t i = 0; i < found_->places.size(); ++i) {
    const std::string folder = found_->places[i].folder;
    auto is_folder = std::make_shared<bool>(false);
    tickets_.push_back(look_ups.Post(
        folder, LookUps::Kind::LookUp,
        [is_folder, folder](const LookUps::Stop&, unsigned) {
          struct stat st;
          *is_folder = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        },
        [this, is_folder, i](int error) {
          if (error != 0 || !*is_folder) return;
          found_->there[i] = true;
          if (changed_) changed_();
        }));
  }
}

std::vector<UserPlace> UserPlacesLookUp::found() const {
  std::vector<UserPlace> there;
  for (std::size_t i = 0; i < found_->places.size(); ++i) {
    if (found_->there[i]) there.push_back(found_->places[i]);
  }
  return there;
}

}  // namespace file_dialog
