#include "file_dialog/listing/folder_listing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "testing/listing_entries.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::Entries;
using testing_support::TempFolder;

TEST(FolderListingTest, ReadsNamesAndKindsFollowingLinks) {
  TempFolder t;
  t.File("prog.bas");
  t.File(".hidden");
  t.Folder("sub");
  std::filesystem::create_symlink(t / "sub", t / "link_to_sub");
  std::filesystem::create_symlink(t / "prog.bas", t / "link_to_file");
  std::filesystem::create_symlink(t / "gone", t / "broken");
  t.File(std::string(200, 'n') + "\x1b\n\xff");

  FolderListing listing;
  ASSERT_EQ(listing.Read(t / ""), 0);
  const std::map<std::string, bool> expected = {
      {"prog.bas", false},
      {".hidden", false},
      {"sub", true},
      {"link_to_sub", true},
      {"link_to_file", false},
      {"broken", false},
      {std::string(200, 'n') + "\x1b\n\xff", false},
  };
  EXPECT_EQ(Entries(listing), expected);
}

TEST(FolderListingTest, ManyNamesSpanChunksIntact) {
  TempFolder t;
  // About 1.5 MB of names: more than one arena chunk.
  const std::string padding(240, 'x');
  for (int i = 0; i < 6000; ++i) t.File(std::to_string(i) + padding);
  FolderListing listing;
  ASSERT_EQ(listing.Read(t / ""), 0);
  ASSERT_EQ(listing.size(), 6000u);
  std::map<std::string, bool> entries = Entries(listing);
  for (int i = 0; i < 6000; ++i) EXPECT_EQ(entries.count(std::to_string(i) + padding), 1u) << i;
}

TEST(FolderListingTest, AFolderThatCannotBeOpenedKeepsTheListing) {
  TempFolder t;
  t.File("kept");
  FolderListing listing;
  ASSERT_EQ(listing.Read(t / ""), 0);
  EXPECT_EQ(listing.Read(t / "missing/"), ENOENT);
  EXPECT_EQ(listing.Read(t / "kept/"), ENOTDIR);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing.name(0), "kept");
}

}  // namespace
}  // namespace file_dialog
