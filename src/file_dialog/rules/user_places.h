// The places the desktop's chooser offers besides home: the user's folders
// of user-dirs.dirs and the bookmarks of GTK, as it reads and orders them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace file_dialog {

struct UserPlace {
  std::string folder;  // ends with "/"
  std::string label;   // what the place is called: the bookmark's label or the folder's name
  bool operator==(const UserPlace&) const = default;
};

// XDG_CONFIG_HOME when it is a full path, else home's ".config"; ends with "/".
std::string ConfigFolder(const char* xdg_config_home, const std::string& home);

// The folders user-dirs.dirs names, in the chooser's order (Desktop,
// Documents, Download, Music, Pictures, Videos; not Templates nor Public),
// each "$HOME/..." or a full path; home itself is left out.
std::vector<UserPlace> UserDirs(std::string_view text, const std::string& home);

// The local folders of a GTK bookmarks file: "file://" lines, percent-decoded,
// with the label after a blank when there is one.
std::vector<UserPlace> Bookmarks(std::string_view text);

// The user's folders, named as a bookmark of the same folder calls them,
// then the other bookmarks; each folder once.
std::vector<UserPlace> JoinUserPlaces(std::vector<UserPlace> dirs,
                                      const std::vector<UserPlace>& bookmarks);

// Both files read under config, joined: disk calls, for a look-up's thread.
// A file missing, or no regular file, gives nothing.
std::vector<UserPlace> ReadUserPlaces(const std::string& config, const std::string& home);

}  // namespace file_dialog
