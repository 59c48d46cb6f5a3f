// A private X display (Xvfb) for one test, with a temporary HOME whose GTK
// settings keep the screen still (no blinking cursor, no animations), and
// xdotool and xprop to work the windows on it as a person would.
// GTK programs there load the chooser-state module, which shows a file
// chooser's folder and keyboard owner as properties of its window.
// Each case has its own server on a display number it holds to its end, so
// cases run side by side and one may kill its server without harming
// another: the number is not served again while a program may still use it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/display_lock.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"
#include "testing/x_tools.h"

namespace testing_support {

inline constexpr std::chrono::milliseconds kXDeadline{60000};

class XSession {
 public:
  XSession();   // starts Xvfb; a failure fails the test and leaves usable() false
  ~XSession();  // stops Xvfb by its pid
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool usable() const { return display_ >= 0; }
  std::string display() const { return ":" + std::to_string(display_); }
  pid_t server() const { return xvfb_; }
  const std::string& home() const { return home_.path(); }
  // What a program on this display is started with, besides PATH and TERM.
  std::vector<std::string> Environment() const;
  // Ends the server at once, as a crash would.
  void KillServer();

  std::vector<XWindow> VisibleWindows(const std::string& title_pattern = ".*");
  // The visible window titled exactly title.
  ::testing::AssertionResult WaitWindow(const std::string& title, XWindow& window);
  // A visible window that names owner in WM_TRANSIENT_FOR.
  ::testing::AssertionResult WaitOwnedWindow(XWindow owner, XWindow& window);
  ::testing::AssertionResult WaitGone(XWindow window,
                                      std::chrono::milliseconds deadline = kXDeadline);
  // Until the window's picture stops changing, after input.
  ::testing::AssertionResult WaitSettled(XWindow window);
  bool IsVisible(XWindow window);
  // Until the window's text property (empty while unset) is one that wanted takes.
  ::testing::AssertionResult WaitProperty(XWindow window, const std::string& name,
                                          const std::function<bool(const std::string&)>& wanted,
                                          const std::string& what);

  XWindow Owner(XWindow window);  // WM_TRANSIENT_FOR; 0 for none
  XWindow FocusedWindow();
  std::string Title(XWindow window);
  std::string TextProperty(XWindow window, const std::string& name);

  void Focus(XWindow window);
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);
  // Wheel turns over a point counted from the window's bottom right corner.
  void Wheel(XWindow window, int from_right, int from_bottom, bool down, int turns);

 private:
  enum class Start { Answers, Ended, Failed };
  Start StartServer(int number);
  XTools Tools() const;
  std::string Helper(std::vector<std::string> argv);
  void Must(std::vector<std::string> argv);
  std::string Picture(XWindow window);

  TempFolder home_;
  std::optional<DisplayLock> lock_;
  int display_ = -1;
  pid_t xvfb_ = -1;
};

}  // namespace testing_support
