#include "console/command_loop.h"

#include "console/failure_report.h"
#include "console/startup_report.h"
#include "dialogs/dialog_request.h"

namespace console {

bool QuitRequested = false;

namespace {

std::string CommandText;

int ReportFailure(platform::ConsoleStreams& streams) {
  const platform::ConsoleFailure& failure = *streams.failure();
  const std::string report = FailureReport(failure) + "\r\n";
  bool shown = streams.console().Write(report) == 0;
  // Standard output may be what failed; then standard error has to carry it.
  if (failure.kind == platform::TransferKind::Write || !shown)
    streams.console().WriteDiagnostic(report);
  return ExitAfterConsoleFailure;
}

}  // namespace

void FoldCommand(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
}

bool RunCommand(const std::string& folded, platform::ConsoleStreams& streams) {
  if (folded == "LOAD" && !RunFileDialog(DialogMode::Open, streams)) return false;
  if (folded == "SAVE" && !RunFileDialog(DialogMode::Save, streams)) return false;
  if (folded == "QUIT") QuitRequested = true;
  return true;
}

platform::ReadStatus ReadCommand(platform::ConsoleStreams& streams, std::string& text) {
  if (!streams.WritePrompt("> ")) return platform::ReadStatus::Failed;
  return streams.ReadLine(text);
}

int RunSession(platform::Console& console, const std::vector<std::string>& arguments) {
  platform::ConsoleStreams streams(console);
  QuitRequested = false;
  if (!ReportStartup(streams, arguments)) return ReportFailure(streams);
  FillDialogRequest();
  if (!streams.WriteLine("enter LOAD, SAVE, or QUIT...")) return ReportFailure(streams);
  do {
    platform::ReadStatus status = ReadCommand(streams, CommandText);
    if (status == platform::ReadStatus::Failed) return ReportFailure(streams);
    if (status == platform::ReadStatus::EndOfInput) {
      // Leave the shell's prompt on a line of its own.
      return streams.WriteLine("") ? ExitAfterQuit : ReportFailure(streams);
    }
    if (status == platform::ReadStatus::Overlong) continue;  // far too long to be a command
    FoldCommand(CommandText);
    if (!RunCommand(CommandText, streams)) return ReportFailure(streams);
  } while (!QuitRequested);
  return ExitAfterQuit;
}

}  // namespace console
