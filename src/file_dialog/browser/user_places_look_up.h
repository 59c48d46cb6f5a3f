// The user's folders and bookmarks for the Look in list, found away from the
// dialog: the two files read on a thread of the config folder's file system,
// then each folder looked at on its own file system's, so that a bookmark
// on a dead mount holds back no other place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_dialog/listing/look_ups.h"
#include "file_dialog/rules/user_places.h"

namespace file_dialog {

class UserPlacesLookUp {
 public:
  // Asks once; changed runs on the dialog's thread each time a place is
  // found to be there. Dropping this object abandons what is still asked.
  void Start(LookUps& look_ups, const std::string& config, const std::string& home,
             std::function<void()> changed);
  bool started() const { return started_; }

  // The places found to be folders so far, in their order.
  std::vector<UserPlace> found() const;

 private:
  void Check(LookUps& look_ups, std::vector<UserPlace> places);

  struct Found {
    std::vector<UserPlace> places;
    std::vector<bool> there;
  };
  bool started_ = false;
  std::shared_ptr<Found> found_ = std::make_shared<Found>();
  std::function<void()> changed_;
  std::vector<LookUps::Ticket> tickets_;
};

}  // namespace file_dialog
