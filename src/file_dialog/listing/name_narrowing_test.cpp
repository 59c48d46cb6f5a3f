#include "file_dialog/listing/name_narrowing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace file_dialog {
namespace {

FolderListing ListingOf(const std::vector<std::string>& names) {
  FolderListing listing;
  for (const std::string& name : names) EXPECT_TRUE(listing.Add(name, false));
  return listing;
}

std::vector<std::string> Held(const NameNarrowing& narrowing, const FolderListing& listing) {
  std::vector<std::string> held;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    if (narrowing.Holds(static_cast<std::uint32_t>(i))) held.emplace_back(listing.name(i));
  }
  return held;
}

TEST(HoldsIgnoringCaseTest, Cases) {
  const struct {
    const char* name;
    const char* folded;
    bool holds;
  } cases[] = {
      {"ABC", "bc", true},
      {"abc", "abcd", false},
      {"aab", "ab", true},
      {"Makefile", "file", true},
      {"", "", true},
      {"x", "", true},
      {"", "x", false},
      {"a.BAS", ".bas", true},
      {"PROG", "prog", true},
      {"x\xc3\x89t\xc3\xa9", "\xc3\xa9t", false},  // only A to Z fold
      {"\x1b[31m", "[31", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsIgnoringCase(c.name, c.folded), c.holds) << c.name;
}

TEST(NameNarrowingTest, NarrowsAsTypedAndWidensOnBackspace) {
  const FolderListing listing =
      ListingOf({"Prog.bas", "program.txt", "README", "notes-prog", "a.PROG", "x", "pr"});
  NameNarrowing narrowing;
  narrowing.Reset(listing.size());
  struct Step {
    const char* text;
    std::vector<std::string> held;
    std::size_t levels;  // results kept: narrowing went on from the last one
  };
  const Step steps[] = {
      {"", {"Prog.bas", "program.txt", "README", "notes-prog", "a.PROG", "x", "pr"}, 0},
      {"P", {"Prog.bas", "program.txt", "notes-prog", "a.PROG", "pr"}, 1},
      {"pR", {"Prog.bas", "program.txt", "notes-prog", "a.PROG", "pr"}, 2},
      {"pro", {"Prog.bas", "program.txt", "notes-prog", "a.PROG"}, 3},
      {"progr", {"program.txt"}, 4},
      {"progrx", {}, 5},
      {"progr", {"program.txt"}, 4},
      {"pro", {"Prog.bas", "program.txt", "notes-prog", "a.PROG"}, 3},
      // Not a longer text: back to what it holds ("p"), then on from there.
      {"po", {}, 2},
      {"og", {"Prog.bas", "program.txt", "notes-prog", "a.PROG"}, 1},
      {"", {"Prog.bas", "program.txt", "README", "notes-prog", "a.PROG", "x", "pr"}, 0},
      {"ME", {"README"}, 1},
  };
  for (const Step& step : steps) {
    narrowing.SetText(step.text, listing);
    EXPECT_EQ(Held(narrowing, listing), step.held) << step.text;
    EXPECT_EQ(narrowing.count(), step.held.size()) << step.text;
    EXPECT_EQ(narrowing.kept_levels(), step.levels) << step.text;
    EXPECT_EQ(narrowing.text(), step.text);
    EXPECT_EQ(narrowing.active(), *step.text != '\0');
  }
}

// Names like people have, in a listing too big for one thread's share.
FolderListing BigListing(std::size_t count) {
  FolderListing listing;
  const char* forms[] = {"prog%zu.bas", "Report %zu.TXT", "IMG_%07zu.jpg", "data_%zu_v2.csv"};
  for (std::size_t i = 0; i < count; ++i) {
    char name[64];
    std::size_t mixed = i * 2654435761u % 1000003u;
    std::snprintf(name, sizeof name, forms[mixed % 4], mixed);
    listing.Add(name, false);
  }
  return listing;
}

TEST(NameNarrowingTest, AMillionNamesAgreeWithAPlainScan) {
  const FolderListing listing = BigListing(1000000);
  NameNarrowing narrowing;
  narrowing.Reset(listing.size());
  for (const char* text : {"7", "73", "735", "73", "r", "rE", "rep", "report 9", "report 99",
                           "report 9", ".txt", "zzz", ""}) {
    narrowing.SetText(text, listing);
    std::string folded = text;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t count = 0;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      bool holds = HoldsIgnoringCase(listing.name(i), folded);
      count += holds ? 1 : 0;
      ASSERT_EQ(narrowing.Holds(static_cast<std::uint32_t>(i)), holds) << text << " " << i;
    }
    EXPECT_EQ(narrowing.count(), count) << text;
  }
}

TEST(NameNarrowingTest, ALongTextKeepsFewResultsAndStillWidensRight) {
  const std::string long_name(60, 'a');
  const FolderListing listing = ListingOf({long_name, long_name + "b", "a", "aa"});
  NameNarrowing narrowing;
  narrowing.Reset(listing.size());
  for (std::size_t length = 1; length <= 50; ++length) {
    narrowing.SetText(long_name.substr(0, length), listing);
  }
  EXPECT_EQ(narrowing.kept_levels(), NameNarrowing::kKeptLevels);
  EXPECT_EQ(narrowing.count(), 2u);
  for (std::size_t length = 49; length >= 1; --length) {
    narrowing.SetText(long_name.substr(0, length), listing);
    ASSERT_EQ(narrowing.count(), length > 2 ? 2u : (length == 2 ? 3u : 4u)) << length;
  }
}

TEST(NameNarrowingTest, EntriesListedLaterAreNarrowedToo) {
  FolderListing listing = ListingOf({"prog.bas", "notes"});
  NameNarrowing narrowing;
  narrowing.Reset(listing.size());
  narrowing.SetText("p", listing);
  narrowing.SetText("pr", listing);
  for (const char* name : {"PRINT", "apr", "x", "p"}) listing.Add(name, false);
  narrowing.Extend(listing);
  EXPECT_EQ(Held(narrowing, listing), (std::vector<std::string>{"prog.bas", "PRINT", "apr"}));
  EXPECT_EQ(narrowing.count(), 3u);
  narrowing.SetText("p", listing);  // Backspace: the kept result took them in too
  EXPECT_EQ(Held(narrowing, listing), (std::vector<std::string>{"prog.bas", "PRINT", "apr", "p"}));
  EXPECT_EQ(narrowing.count(), 4u);
}

TEST(NameNarrowingTest, EntriesBeyondTheListingAreNotHeld) {
  const FolderListing listing = ListingOf({"a"});
  NameNarrowing narrowing;
  narrowing.Reset(listing.size());
  EXPECT_TRUE(narrowing.Holds(5));  // no text: nothing is narrowed away
  narrowing.SetText("a", listing);
  EXPECT_TRUE(narrowing.Holds(0));
  EXPECT_FALSE(narrowing.Holds(5));
}

}  // namespace
}  // namespace file_dialog
