#include "file_dialog/listing/folder_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "file_dialog/listing/folder_read_ahead.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

std::multiset<std::string> Names(const FolderListing& listing) {
  std::multiset<std::string> names;
  for (std::size_t i = 0; i < listing.size(); ++i) names.emplace(listing.name(i));
  return names;
}

TEST(FolderReaderTest, AFolderBiggerThanTheBufferComesInSeveralWholePieces) {
  TempFolder t;
  // 8000 names of 240 bytes: about 2 MB of directory entries.
  const std::string padding(236, 'x');
  std::multiset<std::string> expected;
  for (int i = 0; i < 8000; ++i) {
    expected.insert(std::to_string(1000 + i) + padding);
    t.File(std::to_string(1000 + i) + padding);
  }
  t.Folder("sub");
  expected.insert("sub");

  FolderReader reader;
  ASSERT_EQ(reader.Open(t.path()), 0);
  FolderListing listing;
  int pieces = 0;
  while (reader.ReadPiece(listing)) ++pieces;
  EXPECT_EQ(reader.error(), 0);
  EXPECT_GE(pieces, 2);
  EXPECT_EQ(Names(listing), expected);  // no "." or "..", nothing twice
  EXPECT_FALSE(reader.ReadPiece(listing));
  EXPECT_EQ(listing.size(), expected.size());
}

// Both ways of reading a folder, the one here and the one that reads ahead
// on a thread, tell why a folder cannot be read and go on to one that can.
template <class Reader>
class FolderSourcesTest : public ::testing::Test {};
using Readers = ::testing::Types<FolderReader, FolderReadAhead>;
TYPED_TEST_SUITE(FolderSourcesTest, Readers);

TYPED_TEST(FolderSourcesTest, OpenTellsWhyAFolderCannotBeReadAndTheSameReaderGoesOn) {
  TempFolder t;
  t.File("file");
  TypeParam reader;
  EXPECT_EQ(reader.Open(t / "missing"), ENOENT);
  EXPECT_EQ(reader.Open(t / "file"), ENOTDIR);
  FolderListing listing;
  EXPECT_FALSE(reader.ReadPiece(listing));
  EXPECT_EQ(listing.size(), 0u);
  ASSERT_EQ(reader.Open(t.path()), 0);
  while (reader.ReadPiece(listing)) {
  }
  EXPECT_EQ(Names(listing), std::multiset<std::string>{"file"});
  EXPECT_FALSE(listing.is_folder(0));
}

TEST(FolderListingAppendTest, PiecesTakenOverKeepTheirNamesAndKinds) {
  FolderListing whole;
  ASSERT_TRUE(whole.Add("first", false));
  FolderListing piece;
  // Enough to fill more than one of the piece's own chunks and of its
  // blocks of places.
  constexpr int kNames = 20000;
  const std::string long_name(250, 'p');
  for (int i = 0; i < kNames; ++i) {
    ASSERT_TRUE(piece.Add(long_name + std::to_string(i), i % 7 == 0));
  }
  ASSERT_TRUE(whole.Append(std::move(piece)));
  EXPECT_EQ(piece.size(), 0u);
  // Names added afterwards land after the piece's, overwriting none.
  ASSERT_TRUE(whole.Add("last", true));
  ASSERT_EQ(whole.size(), kNames + 2u);
  EXPECT_EQ(whole.name(0), "first");
  EXPECT_FALSE(whole.is_folder(0));
  for (int i = 0; i < kNames; ++i) {
    ASSERT_EQ(whole.name(1 + i), long_name + std::to_string(i));
    ASSERT_EQ(whole.is_folder(1 + i), i % 7 == 0);
  }
  EXPECT_EQ(whole.name(kNames + 1), "last");
  EXPECT_TRUE(whole.is_folder(kNames + 1));
}

// The kind, and whether it is known, share the length's bytes: a long name
// keeps all three, and a look-up's answer changes the kind alone.
TEST(FolderListingAppendTest, LengthsPastOneByteKeepTheKind) {
  FolderListing listing;
  for (std::size_t length : {255u, 256u, 300u, 4096u, 16383u}) {
    for (int kind = 0; kind < 3; ++kind) {
      const bool folder = kind == 1, untyped = kind == 2;
      const std::string name(length, "fdu"[kind]);
      ASSERT_TRUE(listing.Add(name, folder, untyped));
      const std::size_t at = listing.size() - 1;
      EXPECT_EQ(listing.name(at), name);
      EXPECT_EQ(listing.is_folder(at), folder);
      EXPECT_EQ(listing.kind_unknown(at), untyped);
      if (!untyped) continue;
      listing.SetKind(at, true);
      EXPECT_EQ(listing.name(at), name);
      EXPECT_TRUE(listing.is_folder(at));
      EXPECT_FALSE(listing.kind_unknown(at));
    }
  }
  EXPECT_FALSE(listing.Add(std::string(16384, 'x'), false));
}

}  // namespace
}  // namespace file_dialog
