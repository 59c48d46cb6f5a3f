#include "file_dialog/listing/folder_read_ahead.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "file_dialog/listing/folder_listing.h"
#include "testing/listing_entries.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::Entries;
using testing_support::TempFolder;

// More directory entries than the buffers read ahead hold at once, so that
// buffers go round; every name comes once with its kind, and the end after.
TEST(FolderReadAheadTest, AFolderOfManyBuffersComesWholeThenEnds) {
  TempFolder t;
  const std::string padding(236, 'x');
  for (int i = 0; i < 12000; ++i) t.File(std::to_string(1000 + i) + padding);
  t.Folder("sub");
  FolderListing expected;
  ASSERT_EQ(expected.Read(t.path()), 0);

  FolderReadAhead source;
  ASSERT_EQ(source.Open(t.path()), 0);
  FolderListing listing;
  int pieces = 0;
  for (FolderListing piece; source.ReadPiece(piece); piece = FolderListing()) {
    ASSERT_TRUE(listing.Append(std::move(piece)));
    ++pieces;
  }
  EXPECT_EQ(source.error(), 0);
  EXPECT_GE(pieces, 3);
  EXPECT_EQ(listing.size(), 12001u);
  EXPECT_EQ(Entries(listing), Entries(expected));
  FolderListing after;
  EXPECT_FALSE(source.ReadPiece(after));
  EXPECT_EQ(after.size(), 0u);
}

// Dropped part way, with reads still ahead: nothing waits or leaks (the
// sanitizers tell).
TEST(FolderReadAheadTest, DroppedPartWayLetsGo) {
  TempFolder t;
  const std::string padding(236, 'y');
  for (int i = 0; i < 12000; ++i) t.File(std::to_string(i) + padding);
  for (int round = 0; round < 20; ++round) {
    FolderReadAhead source;
    ASSERT_EQ(source.Open(t.path()), 0);
    FolderListing piece;
    ASSERT_TRUE(source.ReadPiece(piece));
    EXPECT_GT(piece.size(), 0u);
  }
}

}  // namespace
}  // namespace file_dialog
