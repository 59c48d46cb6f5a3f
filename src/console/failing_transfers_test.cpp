// Every console transfer of a whole session made to fail in turn: each one is
// checked, the run ends at once with the report, and nothing follows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/command_loop.h"
#include "dialogs/dialog_request.h"
#include "testing/fake_console.h"
#include "testing/fake_dialog.h"

namespace console {
namespace {

using testing_support::FakeConsole;
using testing_support::FakeDialog;

// One line per read, so that the Nth read is the Nth line. The session ends
// with QUIT, or with the end of input, which writes one more line end.
std::vector<std::string> SessionLines(bool quit) {
  std::vector<std::string> lines = {"load\r\n", "save\r\n", "foo\r\n", "\r\n"};
  if (quit) lines.push_back("quit\r\n");
  return lines;
}

// Forwards to the fake and notes where each transfer falls in the output.
class NotingConsole final : public platform::Console {
 public:
  explicit NotingConsole(FakeConsole& inner) : inner_(inner) {}
  std::uint32_t Write(std::string_view bytes) override {
    std::uint32_t error = inner_.Write(bytes);
    if (error == 0) pieces.emplace_back(bytes);
    return error;
  }
  platform::ReadResult Read(std::span<char> buffer) override {
    output_at_read.push_back(inner_.output.size());
    return inner_.Read(buffer);
  }
  bool OutputIsTerminal() const override { return inner_.OutputIsTerminal(); }
  bool InputIsTerminal() const override { return inner_.InputIsTerminal(); }
  bool OutputIsUtf8() const override { return inner_.OutputIsUtf8(); }
  void WriteDiagnostic(std::string_view text) override { inner_.WriteDiagnostic(text); }

  std::vector<std::string> pieces;          // each write that went through
  std::vector<std::size_t> output_at_read;  // output length when each read began

 private:
  FakeConsole& inner_;
};

struct SessionRun {
  int status = -1;
  FakeConsole console;
  std::vector<std::string> pieces;
  std::vector<std::size_t> output_at_read;
  std::vector<int> writes_before_dialog;  // writes done when each dialog ran
};

// The session: an argument, LOAD confirmed, SAVE cancelled, an unknown line,
// an empty one and QUIT. fail: set up the fake's failure before the run.
template <typename Setup>
SessionRun RunFailing(bool quit, Setup fail) {
  std::memset(FileNameBuffer, 0, sizeof FileNameBuffer);
  std::memset(InitialDirBuffer, 0, sizeof InitialDirBuffer);
  SessionRun run;
  for (const std::string& line : SessionLines(quit)) run.console.AddInput(line);
  fail(run.console);
  FakeDialog dialog;
  auto noting = [&run](FakeDialog::Answer answer) {
    return [&run, answer](OPENFILENAMEA& request) {
      run.writes_before_dialog.push_back(run.console.writes);
      return answer(request);
    };
  };
  dialog.Script(noting(FakeDialog::Confirm("/tmp/chosen.BAS")));
  dialog.Script(noting(FakeDialog::Cancel()));
  NotingConsole console(run.console);
  run.status = RunSession(console, {"t.bas"});
  run.pieces = console.pieces;
  run.output_at_read = console.output_at_read;
  return run;
}

std::string Joined(const std::vector<std::string>& pieces, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += pieces[i];
  return out;
}

// true: the session ends with QUIT; false: with the end of input.
class FailingTransfersTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    clean_ = Run([](FakeConsole&) {});
    ASSERT_EQ(clean_.status, ExitAfterQuit);
    // Four start-up lines, the banner, five prompts, two lines per dialog
    // report and one more for the confirmed one; at the end of input a line end.
    ASSERT_EQ(clean_.pieces.size(), GetParam() ? 15u : 16u);
    ASSERT_EQ(clean_.output_at_read.size(), 5u);
    ASSERT_EQ(clean_.writes_before_dialog.size(), 2u);
  }
  template <typename Setup>
  SessionRun Run(Setup fail) {
    return RunFailing(GetParam(), fail);
  }
  SessionRun clean_;
};

INSTANTIATE_TEST_SUITE_P(QuitOrEndOfInput, FailingTransfersTest, testing::Bool());

TEST_P(FailingTransfersTest, EachFailedWriteEndsTheRunWithTheReportLast) {
  const std::string report = "filedlg: console write failed: Disk full.\r\n";
  const int writes = static_cast<int>(clean_.pieces.size());
  for (int nth = 1; nth <= writes + 2; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth) + " fails");
    SessionRun run = Run([nth](FakeConsole& c) { c.FailWrite(nth, platform::kErrorDiskFull); });
    if (nth > writes) {
      EXPECT_EQ(run.status, ExitAfterQuit);
      EXPECT_EQ(run.console.output, clean_.console.output);
      EXPECT_EQ(run.console.diagnostics, "");
      continue;
    }
    EXPECT_EQ(run.status, ExitAfterConsoleFailure);
    EXPECT_EQ(run.console.output, Joined(clean_.pieces, nth - 1) + report);
    EXPECT_EQ(run.console.diagnostics, report);
    // The failed write, then the report, then nothing: no prompt, no dialog.
    EXPECT_EQ(run.console.writes, nth + 1);
    std::size_t dialogs = 0;
    for (int before : clean_.writes_before_dialog) dialogs += before < nth;
    EXPECT_EQ(run.writes_before_dialog.size(), dialogs);
  }
}

TEST_P(FailingTransfersTest, EachFailedReadEndsTheRunWithTheReportLast) {
  const std::string report = "filedlg: console read failed: I/O error 30.\r\n";
  const int reads = static_cast<int>(clean_.output_at_read.size());
  for (int nth = 1; nth <= reads + 2; ++nth) {
    SCOPED_TRACE("read " + std::to_string(nth) + " fails");
    SessionRun run = Run([nth](FakeConsole& c) { c.FailRead(nth, 30); });
    if (nth > reads) {
      EXPECT_EQ(run.status, ExitAfterQuit);
      EXPECT_EQ(run.console.output, clean_.console.output);
      continue;
    }
    EXPECT_EQ(run.status, ExitAfterConsoleFailure);
    EXPECT_EQ(run.console.output,
              clean_.console.output.substr(0, clean_.output_at_read[nth - 1]) + report);
    // Standard output still works, so the report goes there alone.
    EXPECT_EQ(run.console.diagnostics, "");
    EXPECT_EQ(run.console.reads, nth);
  }
}

}  // namespace
}  // namespace console
