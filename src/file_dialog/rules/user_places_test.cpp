#include "file_dialog/rules/user_places.h"

#include <gtest/gtest.h>

namespace file_dialog {
namespace {

TEST(UserPlacesTest, UserDirsAreReadInTheChoosersOrder) {
  const std::string text =
      "# written by xdg-user-dirs-update\n"
      "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n"
      "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n"
      "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n"
      "XDG_DESKTOP_DIR=\"$HOME/\"\n"  // not set up: home itself
      "  XDG_MUSIC_DIR=\"/srv/music\"  \n"
      "XDG_PICTURES_DIR=$HOME/Pictures\n"  // not quoted
      "XDG_DOWNLOAD_DIR=\"$HOMEx/Down\"\n";
  EXPECT_EQ(UserDirs(text, "/home/ann"),
            (std::vector<UserPlace>{{"/home/ann/My \"Docs\"/", "My \"Docs\""},
                                    {"/srv/music/", "music"},
                                    {"/home/ann/Videos/", "Videos"}}));
  EXPECT_EQ(UserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""), std::vector<UserPlace>{});
}

TEST(UserPlacesTest, BookmarksAreLocalDecodedAndLabelled) {
  const std::string text =
      "file:///home/ann/basic\n"
      "file:///srv/shared%20files/x%2Fy Shared files\n"
      "sftp://host/home/ann remote\n"
      "file://otherhost/srv other host\n"
      "file://localhost/opt/here\n"
      "file:///bad%zz\n"
      "file:///nul%00\n"
      "\n"
      "file:///\n";
  EXPECT_EQ(Bookmarks(text), (std::vector<UserPlace>{{"/home/ann/basic/", "basic"},
                                                     {"/srv/shared files/x/y/", "Shared files"},
                                                     {"/opt/here/", "here"},
                                                     {"/", "/"}}));
}

TEST(UserPlacesTest, ABookmarkOfAUserFolderNamesItAndComesOnce) {
  const std::vector<UserPlace> dirs = {{"/home/ann/Documents/", "Documents"},
                                       {"/home/ann/Music/", "Music"}};
  const std::vector<UserPlace> marks = {
      {"/srv/x/", "x"}, {"/home/ann/Music/", "Tunes"}, {"/srv/x/", "again"}};
  EXPECT_EQ(
      JoinUserPlaces(dirs, marks),
      (std::vector<UserPlace>{
          {"/home/ann/Documents/", "Documents"}, {"/home/ann/Music/", "Tunes"}, {"/srv/x/", "x"}}));
}

TEST(UserPlacesTest, TheConfigFolderIsXdgConfigHomeWhenItIsAFullPath) {
  EXPECT_EQ(ConfigFolder("/etc/ann", "/home/ann"), "/etc/ann/");
  EXPECT_EQ(ConfigFolder("relative", "/home/ann"), "/home/ann/.config/");
  EXPECT_EQ(ConfigFolder("", "/home/ann/"), "/home/ann/.config/");
  EXPECT_EQ(ConfigFolder(nullptr, "/home/ann"), "/home/ann/.config/");
  EXPECT_EQ(ConfigFolder(nullptr, ""), "");
}

}  // namespace
}  // namespace file_dialog
