#include "testing/scenario_pty_run.h"

#include <algorithm>
#include <filesystem>

#include "testing/child_process.h"
#include "testing/count_text.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

}  // namespace

::testing::AssertionResult ConsoleLines::Send(const std::string& keys) {
  const std::size_t wanted = ++lines_;
  if (output_file_ != "/dev/full") {  // there nothing can be seen: the run ends unprompted
    auto prompted = [&] { return CountText(ReadWholeFile(output_file_), "> ") >= wanted; };
    ::testing::AssertionResult ready =
        pty_.WaitUntil(prompted, "prompt number " + std::to_string(wanted));
    if (!ready) return ready;
  }
  pty_.Type(keys);
  return ::testing::AssertionSuccess();
}

std::vector<Scenario> PtyScenarios() {
  std::vector<Scenario> table;
  std::copy_if(ProgramScenarios().begin(), ProgramScenarios().end(), std::back_inserter(table),
               [](const Scenario& scenario) {
                 return !scenario.windows_only && scenario.target != OutputTarget::Closed;
               });
  return table;
}

void RunScenarioInPty(const Scenario& scenario, const std::vector<std::string>& environment,
                      const DriverMaker& make_driver) {
  TempFolder work;
  for (const std::string& file : scenario.files) {
    file.ends_with('/') ? (void)work.Folder(file) : (void)work.File(file, "10 PRINT \"HELLO\"\r\n");
  }
  const std::string exe = FILEDLG_EXE;
  const PathForm form{'/', work.path(), fs::path(exe).parent_path()};
  TempFolder io;  // apart, so that the dialogs do not list it
  const std::string output_file =
      scenario.target == OutputTarget::Full ? "/dev/full" : io.path() + "/stdout";

  PtyOptions options;
  options.arguments = scenario.arguments;
  options.directory = work.path();
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  options.output = StreamKind::File;
  options.output_file = output_file;
  options.errors = StreamKind::File;
  options.errors_file = io.path() + "/stderr";
  PtySession pty(options);
  ConsoleLines console(pty, output_file);
  std::unique_ptr<ScenarioDriver> driver = make_driver(pty, console, form);
  for (const Step& step : scenario.steps) {
    ASSERT_TRUE(driver->Play(step)) << "the terminal shows:\n"
                                    << pty.Screen() << "\nstandard error:\n"
                                    << ReadWholeFile(options.errors_file);
  }

  ExitStatus status;
  ASSERT_TRUE(pty.WaitForExit(status));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, scenario.exit_status);
  const std::string errors = ReadWholeFile(options.errors_file);
  EXPECT_TRUE(MatchesExpected(scenario.errors, errors, form))
      << "expected on standard error:\n"
      << Visible(PlatformText(scenario.errors, form)) << "\nactual:\n"
      << Visible(errors);
  if (output_file == "/dev/full") return;  // nothing can be read back from it
  const std::string output = ReadWholeFile(output_file);
  EXPECT_TRUE(MatchesExpected(scenario.output, output, form))
      << "expected:\n"
      << Visible(PlatformText(scenario.output, form)) << "\nactual:\n"
      << Visible(output);
}

}  // namespace testing_support
