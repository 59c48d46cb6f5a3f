#include "posix_dialogs/dialog_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "dialogs/dialog_request.h"
#include "platform/current_directory.h"
#include "testing/temp_folder.h"

namespace posix_dialogs {
namespace {

using file_dialog::DialogKind;
using file_dialog::FileDialogResult;
using testing_support::TempFolder;

// A record as the program fills it, with its own buffers.
struct Record {
  explicit Record(std::string_view file = "") {
    std::memset(&record, 0, sizeof record);
    std::memset(file_buffer, '#', sizeof file_buffer);
    file.copy(file_buffer, file.size());
    file_buffer[file.size()] = '\0';
    record.lpstrFilter = DialogFilter;
    record.lpstrFile = file_buffer;
    record.nMaxFile = DialogBufferSize;
    record.lpstrInitialDir = dir_buffer;
    record.lpstrDefExt = DialogDefaultExtension;
  }
  // A copy would point into the original's buffers.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  OPENFILENAMEA record;
  char file_buffer[DialogBufferSize + 16];
  char dir_buffer[DialogBufferSize] = "/start/here";
};

FileDialogResult Chosen(std::string path, std::size_t filter_index = 0) {
  return {std::move(path), filter_index, {}};
}

TEST(DialogRecordTest, FilterIndexIsBroughtIntoRangeAndWrittenBack) {
  const struct { DWORD given, written; } cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 1}, {99, 1}};
  for (const auto& c : cases) {
    Record r;
    r.record.nFilterIndex = c.given;
    file_dialog::FileDialogRequest request = ReadDialogRecord(r.record, DialogKind::Open);
    EXPECT_EQ(r.record.nFilterIndex, c.written) << c.given;
    EXPECT_EQ(request.filter_index, c.written - 1) << c.given;
  }
  Record r("x.bas");
  r.record.Flags = SaveDialogFlags;
  file_dialog::FileDialogRequest request = ReadDialogRecord(r.record, DialogKind::Save);
  EXPECT_EQ(request.kind, DialogKind::Save);
  ASSERT_EQ(request.filters.size(), 3u);
  EXPECT_EQ(request.filters[1].label, "Text Files (*.TXT)");
  EXPECT_EQ(request.filters[1].patterns, "*.TXT");
  EXPECT_EQ(request.default_extension, "BAS");
  EXPECT_EQ(request.initial_name, "x.bas");
  EXPECT_EQ(request.start_folder, "/start/here");
  EXPECT_EQ(request.path_limit, DialogBufferSize - 1);
}

TEST(DialogRecordTest, FlagsBecomeTheRulesTheyAskFor) {
  const struct {
    DWORD flags;
    bool must_exist, ask_before_replacing;
  } cases[] = {
      {OpenDialogFlags, true, false},
      {SaveDialogFlags, false, true},
      {OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT, true, true},
      {0, false, false},
  };
  for (const auto& c : cases) {
    Record r;
    r.record.Flags = c.flags;
    file_dialog::FileDialogRequest request = ReadDialogRecord(r.record, DialogKind::Open);
    EXPECT_EQ(request.must_exist, c.must_exist) << c.flags;
    EXPECT_EQ(request.ask_before_replacing, c.ask_before_replacing) << c.flags;
  }
}

TEST(DialogRecordTest, PathLimitLeavesRoomForTheNulAndFitsTheOffsets) {
  const struct {
    DWORD max_file;
    std::size_t limit;
  } cases[] = {{0, 0}, {1, 0}, {261, 260}, {70000, 65535}};
  for (const auto& c : cases) {
    Record r;
    r.record.nMaxFile = c.max_file;
    EXPECT_EQ(ReadDialogRecord(r.record, DialogKind::Open).path_limit, c.limit) << c.max_file;
  }
  Record without_buffer;
  without_buffer.record.lpstrFile = nullptr;
  EXPECT_EQ(ReadDialogRecord(without_buffer.record, DialogKind::Open).path_limit, 0u);
}

TEST(DialogRecordTest, ConfirmedPathGoesInWithItsOffsets) {
  const struct {
    std::string_view path;
    WORD offset, extension;
  } cases[] = {
      {"/home/u/prog.bas", 8, 13}, {"/home/u/README", 8, 0}, {"/a.b/c", 5, 0},
      {"/home/u/.bashrc", 8, 9},   {"/x/name.", 3, 8},       {"/x/a.b.c", 3, 7},
  };
  for (const auto& c : cases) {
    Record r;
    r.record.Flags = OpenDialogFlags;
    ASSERT_TRUE(WriteDialogResult(r.record, Chosen(std::string(c.path)))) << c.path;
    EXPECT_EQ(std::string_view(r.file_buffer), c.path);
    EXPECT_EQ(r.record.nFileOffset, c.offset) << c.path;
    EXPECT_EQ(r.record.nFileExtension, c.extension) << c.path;
  }
}

TEST(DialogRecordTest, APathThatDoesNotFitWritesNothing) {
  Record r("old");
  r.record.Flags = OpenDialogFlags;
  r.record.nMaxFile = 10;
  r.record.nFileOffset = 7;
  EXPECT_FALSE(WriteDialogResult(r.record, Chosen("/123456789")));
  EXPECT_STREQ(r.file_buffer, "old");
  EXPECT_EQ(r.record.nFileOffset, 7);
  ASSERT_TRUE(WriteDialogResult(r.record, Chosen("/12345678")));
  EXPECT_STREQ(r.file_buffer, "/12345678");
  EXPECT_EQ(r.file_buffer[10], '#');  // nothing past nMaxFile
  r.record.nMaxFile = 0;              // not even room for the NUL
  EXPECT_FALSE(WriteDialogResult(r.record, Chosen("")));
  EXPECT_STREQ(r.file_buffer, "/12345678");
}

TEST(DialogRecordTest, CurrentDirectoryFollowsTheChoiceOnlyWithoutNoChangeDir) {
  TempFolder t;
  t.File("sub/prog.bas");
  const std::string before = platform::CurrentDirectory();
  Record r;

  r.record.Flags = OpenDialogFlags;
  ASSERT_TRUE(WriteDialogResult(r.record, Chosen(t / "sub/prog.bas")));
  EXPECT_EQ(platform::CurrentDirectory(), before);

  r.record.Flags = OFN_FILEMUSTEXIST;
  ASSERT_TRUE(WriteDialogResult(r.record, Chosen(t / "sub/prog.bas")));
  const std::string followed = platform::CurrentDirectory();
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_EQ(followed, t / "sub");

  // Cancel moves nothing.
  EXPECT_FALSE(WriteDialogResult(r.record, FileDialogResult{}));
  EXPECT_EQ(platform::CurrentDirectory(), before);
}

TEST(DialogRecordTest, ChosenTypeIsWrittenOnEitherOutcome) {
  Record r("old");
  r.record.Flags = OpenDialogFlags;
  EXPECT_FALSE(WriteDialogResult(r.record, FileDialogResult{std::nullopt, 1, {}}));
  EXPECT_EQ(r.record.nFilterIndex, 2u);
  EXPECT_STREQ(r.file_buffer, "old");
  ASSERT_TRUE(WriteDialogResult(r.record, Chosen("/x/a.txt", 2)));
  EXPECT_EQ(r.record.nFilterIndex, 3u);
  // Without types there is no index to write.
  r.record.lpstrFilter = nullptr;
  r.record.nFilterIndex = 0;
  EXPECT_FALSE(WriteDialogResult(r.record, FileDialogResult{std::nullopt, 1, {}}));
  EXPECT_EQ(r.record.nFilterIndex, 0u);
}

}  // namespace
}  // namespace posix_dialogs
