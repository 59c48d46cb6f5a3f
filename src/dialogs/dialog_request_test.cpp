#include "dialogs/dialog_request.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/current_directory.h"
#include "testing/fake_console.h"
#include "testing/fake_dialog.h"

namespace {

using testing_support::FakeConsole;
using testing_support::FakeDialog;

class DialogRequestTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(&DialogRequest, 0, sizeof DialogRequest);
    std::memset(FileNameBuffer, 0, sizeof FileNameBuffer);
    std::memset(InitialDirBuffer, 0, sizeof InitialDirBuffer);
  }

  FakeConsole console;
  platform::ConsoleStreams streams{console};
  FakeDialog dialog;
};

TEST_F(DialogRequestTest, FillSetsEveryFieldOfTheShortForm) {
  std::memset(&DialogRequest, 0x5A, sizeof DialogRequest);
  FillDialogRequest();

  const OPENFILENAMEA& r = DialogRequest;
  EXPECT_EQ(r.lStructSize, DialogRequestSize);
  EXPECT_EQ(DialogRequestSize, static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400A));
  EXPECT_EQ(r.hwndOwner, GetConsoleWindow());
  EXPECT_EQ(r.hInstance, nullptr);
  EXPECT_EQ(r.lpstrFilter, DialogFilter);
  EXPECT_EQ(r.lpstrCustomFilter, nullptr);
  EXPECT_EQ(r.nMaxCustFilter, 0u);
  EXPECT_EQ(r.nFilterIndex, 0u);
  EXPECT_EQ(r.lpstrFile, FileNameBuffer);
  EXPECT_EQ(r.nMaxFile, 261u);
  EXPECT_EQ(r.lpstrFileTitle, nullptr);
  EXPECT_EQ(r.nMaxFileTitle, 0u);
  EXPECT_EQ(r.lpstrInitialDir, InitialDirBuffer);
  EXPECT_EQ(r.lpstrTitle, nullptr);
  EXPECT_EQ(r.Flags, 0u);
  EXPECT_EQ(r.nFileOffset, 0u);
  EXPECT_EQ(r.nFileExtension, 0u);
  EXPECT_STREQ(r.lpstrDefExt, "BAS");
  EXPECT_EQ(r.lCustData, 0);
  EXPECT_EQ(r.lpfnHook, nullptr);
  EXPECT_EQ(r.lpTemplateName, nullptr);

  // Only the short form is the program's: the bytes after it are not touched.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&DialogRequest);
  for (std::size_t i = DialogRequestSize; i < sizeof DialogRequest; ++i) {
    ASSERT_EQ(bytes[i], 0x5A) << "byte " << i;
  }
}

TEST_F(DialogRequestTest, FilterBlockIsSixTextsAndAClosingNul) {
  static constexpr char expected[] =
      "Basic Files (*.BAS)\0*.BAS\0Text Files (*.TXT)\0*.TXT\0All Files (*.*)\0*.*\0";
  ASSERT_EQ(sizeof DialogFilter, sizeof expected);
  EXPECT_EQ(std::memcmp(DialogFilter, expected, sizeof expected), 0);
  EXPECT_EQ(DialogFilter[sizeof DialogFilter - 2], '\0');
  EXPECT_EQ(DialogFilter[sizeof DialogFilter - 1], '\0');
}

TEST_F(DialogRequestTest, EachModeSetsItsFlagsAndCallsItsDialog) {
  FillDialogRequest();
  dialog.Script(FakeDialog::Cancel());
  dialog.Script(FakeDialog::Cancel());
  ASSERT_TRUE(RunFileDialog(DialogMode::Open, streams));
  ASSERT_TRUE(RunFileDialog(DialogMode::Save, streams));

  ASSERT_EQ(dialog.calls().size(), 2u);
  EXPECT_TRUE(dialog.calls()[0].open);
  EXPECT_EQ(dialog.calls()[0].request.Flags, 0x1008u);
  EXPECT_FALSE(dialog.calls()[1].open);
  EXPECT_EQ(dialog.calls()[1].request.Flags, 0x000Au);
  EXPECT_EQ(console.output, "cancel pressed\r\n>\r\ncancel pressed\r\n>\r\n");
}

TEST_F(DialogRequestTest, ConfirmedDialogReportsDirectoryAndPath) {
  FillDialogRequest();
  dialog.Script(FakeDialog::Confirm("/data/prog.bas"));
  ASSERT_TRUE(RunFileDialog(DialogMode::Open, streams));
  EXPECT_EQ(console.output,
            "CD = " + platform::CurrentDirectory() + "\r\nFN = /data/prog.bas\r\n>\r\n");
}

TEST_F(DialogRequestTest, NextDialogGetsWhatThePreviousOneLeft) {
  std::strcpy(InitialDirBuffer, "/start/");
  FillDialogRequest();
  dialog.Script([](OPENFILENAMEA& r) -> BOOL {
    std::strcpy(r.lpstrFile, "/start/one.txt");
    r.nFilterIndex = 2;
    r.nFileOffset = 7;
    return TRUE;
  });
  dialog.Script(FakeDialog::Cancel());
  dialog.Script(FakeDialog::Cancel());
  ASSERT_TRUE(RunFileDialog(DialogMode::Open, streams));
  ASSERT_TRUE(RunFileDialog(DialogMode::Save, streams));
  ASSERT_TRUE(RunFileDialog(DialogMode::Open, streams));

  ASSERT_EQ(dialog.calls().size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    const testing_support::DialogCall& call = dialog.calls()[i];
    EXPECT_EQ(call.file_buffer, "/start/one.txt");
    EXPECT_EQ(call.initial_dir, "/start/");
    EXPECT_EQ(call.request.nFilterIndex, 2u);
    EXPECT_EQ(call.request.nFileOffset, 7u);
    EXPECT_EQ(call.request.lpstrFilter, DialogFilter);
    EXPECT_STREQ(call.request.lpstrDefExt, "BAS");
    EXPECT_EQ(call.request.hwndOwner, dialog.calls()[0].request.hwndOwner);
    EXPECT_EQ(call.request.lStructSize, DialogRequestSize);
  }
}

TEST_F(DialogRequestTest, PathLineStopsAtTheFirstNul) {
  FillDialogRequest();
  dialog.Script([](OPENFILENAMEA& r) -> BOOL {
    std::memcpy(r.lpstrFile, "/a/b.bas\0junk", 14);
    return TRUE;
  });
  ASSERT_TRUE(RunFileDialog(DialogMode::Save, streams));
  EXPECT_NE(console.output.find("\r\nFN = /a/b.bas\r\n>\r\n"), std::string::npos);
  EXPECT_EQ(console.output.find("junk"), std::string::npos);
  EXPECT_EQ(console.output.find('\0'), std::string::npos);
}

TEST_F(DialogRequestTest, UnterminatedBufferIsReportedWithinItsSize) {
  FillDialogRequest();
  dialog.Script([](OPENFILENAMEA& r) -> BOOL {
    std::memset(r.lpstrFile, 'x', DialogBufferSize);
    return TRUE;
  });
  ASSERT_TRUE(RunFileDialog(DialogMode::Open, streams));
  EXPECT_NE(console.output.find("FN = " + std::string(DialogBufferSize, 'x') + "\r\n"),
            std::string::npos);
}

// A zero result is reported as a cancel, whatever its cause: the reason of
// one that could not run is on standard error, not in the report.
TEST_F(DialogRequestTest, AFailedDialogIsReportedAsACancelWhateverItsCode) {
  const DWORD codes[] = {CDERR_INITIALIZATION, CDERR_STRUCTSIZE, FNERR_BUFFERTOOSMALL, 0x000C, 0};
  FillDialogRequest();
  std::string expected;
  for (const DWORD code : codes) {
    dialog.Script(code == 0 ? FakeDialog::Cancel() : FakeDialog::Fail(code));
    expected += "cancel pressed\r\n>\r\n";
  }
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    ASSERT_TRUE(RunFileDialog(i % 2 ? DialogMode::Save : DialogMode::Open, streams));
  }
  EXPECT_EQ(console.output, expected);
}

TEST_F(DialogRequestTest, FailedWriteStopsTheReport) {
  FillDialogRequest();
  dialog.Script(FakeDialog::Confirm("/x.bas"));
  console.FailWrite(2, 101);
  EXPECT_FALSE(RunFileDialog(DialogMode::Open, streams));
  ASSERT_TRUE(streams.failure().has_value());
  EXPECT_EQ(streams.failure()->code, 101u);
  EXPECT_EQ(console.output.find("FN ="), std::string::npos);
  EXPECT_EQ(console.output.find(">"), std::string::npos);
}

}  // namespace
