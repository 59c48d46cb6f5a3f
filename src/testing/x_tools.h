// xdotool and xprop on one X display: how the suites that drive real windows
// (Wine's dialogs, GTK's) find them, and focus and type into them.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using XWindow = unsigned long;

// Far above what an X helper (xdotool, xprop) takes on a loaded machine.
inline constexpr auto kHelperDeadline = std::chrono::seconds(20);

class XTools {
 public:
  // What a failed command does: each suite fails in its own way.
  using Failed = std::function<void(const std::string& command)>;

  XTools(std::vector<std::string> environment, Failed failed)
      : environment_(std::move(environment)), failed_(std::move(failed)) {}

  std::string Output(std::vector<std::string> argv) const;
  void Must(std::vector<std::string> argv) const;

  std::vector<XWindow> VisibleWindows(const std::string& title_pattern = ".*") const;
  XWindow Owner(XWindow window) const;  // WM_TRANSIENT_FOR; 0 for none
  void Focus(XWindow window) const;
  void Keys(const std::vector<std::string>& keys) const;
  void Type(const std::string& text) const;

 private:
  std::vector<std::string> environment_;
  Failed failed_;
};

// The window ids xdotool printed, one a line.
std::vector<XWindow> ParseWindowIds(const std::string& text);

}  // namespace testing_support
