// Runs the Windows program under Wine on a virtual X display and works its
// dialogs with xdotool, as a person at the keyboard would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "testing/x_tools.h"

namespace testing_support {

// What the one-time setup leaves for the cases of a ctest run.
struct WinePlace {
  std::string dir;      // holds the prefix, the state and the screenshots
  std::string skipped;  // why the cases cannot run, when they cannot
  int display = -1;
  pid_t xvfb = -1;
  long long started_ms = 0;  // wall clock at setup, for the suite's timing

  std::string prefix() const { return dir + "/prefix"; }
  std::string screenshots() const { return dir + "/screenshots"; }
  std::vector<std::string> environment() const;
};

// The setup and cleanup steps; each prints what it did and returns an exit status.
int PrepareWinePlace(const std::string& dir);
int TearDownWinePlace(const std::string& dir);

// The place the setup left; throws when there is none.
WinePlace LoadWinePlace(const std::string& dir);

// Z:\... for a Unix path: Wine's Z: drive is the Unix root.
std::string WindowsPath(const std::string& unix_path);

using WindowId = XWindow;

enum class ProgramOutput { File, Full, Closed };

struct WineRun {
  std::string exe;                     // Unix path of filedlg.exe
  std::vector<std::string> arguments;  // the items, unquoted; Wine quotes those with blanks
  std::string work_dir;                // the program's current directory
  bool console_window = false;         // started in a console of its own (wineconsole)
  ProgramOutput output = ProgramOutput::File;
};

class WineSession {
 public:
  WineSession(const WinePlace& place, WineRun run);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  void SendLine(const std::string& line);
  void EndInput();

  // Waits for the visible top-level window titled exactly title.
  WindowId WaitWindow(const std::string& title);
  // Waits for a message box that belongs to owner.
  WindowId WaitMessageBox(WindowId owner);
  void WaitGone(WindowId window, const std::string& what);
  // The window that owns this one (WM_TRANSIENT_FOR), 0 for none.
  WindowId Owner(WindowId window);
  // The console's window; 0 when the program runs without one.
  WindowId ConsoleWindow() const { return console_window_; }

  void Focus(WindowId window);
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);
  void Screenshot(WindowId window, const std::string& name);

  // Waits for the program to end; its exit status.
  int WaitExit();
  std::string Output() const;
  std::string Errors() const;

 private:
  std::vector<std::string> StartCommand() const;
  bool Ended();  // keeps the exit status once the program has ended
  std::vector<WindowId> VisibleWindows(const std::string& title_pattern);
  XTools Tools() const;
  std::string Helper(std::vector<std::string> argv);  // its output
  void Must(std::vector<std::string> argv);           // throws unless it succeeds

  WinePlace place_;
  WineRun run_;
  std::string fifo_;
  std::string output_file_;
  std::string errors_file_;
  int fifo_fd_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  WindowId console_window_ = 0;
};

}  // namespace testing_support
