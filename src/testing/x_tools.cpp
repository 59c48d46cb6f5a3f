#include "testing/x_tools.h"

#include <chrono>
#include <sstream>

#include "testing/child_process.h"

namespace testing_support {

std::vector<XWindow> ParseWindowIds(const std::string& text) {
  std::vector<XWindow> ids;
  std::istringstream lines(text);
  for (XWindow id; lines >> id;) ids.push_back(id);
  return ids;
}

std::string XTools::Output(std::vector<std::string> argv) const {
  return RunHelper(std::move(argv), environment_, kHelperDeadline).output;
}

void XTools::Must(std::vector<std::string> argv) const {
  std::string command;
  for (const std::string& item : argv) command += (command.empty() ? "" : " ") + item;
  if (RunHelper(std::move(argv), environment_, kHelperDeadline).status != 0) failed_(command);
}

std::vector<XWindow> XTools::VisibleWindows(const std::string& title_pattern) const {
  return ParseWindowIds(Output({"xdotool", "search", "--onlyvisible", "--name", title_pattern}));
}

XWindow XTools::Owner(XWindow window) const {
  const std::string text = Output({"xprop", "-id", std::to_string(window), "WM_TRANSIENT_FOR"});
  const std::size_t hash = text.find('#');
  return hash == std::string::npos ? 0 : std::stoul(text.substr(hash + 1), nullptr, 16);
}

void XTools::Focus(XWindow window) const {
  Must({"xdotool", "windowfocus", "--sync", std::to_string(window)});
}

void XTools::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Must(std::move(argv));
}

void XTools::Type(const std::string& text) const {
  Must({"xdotool", "type", "--delay", "20", text});
}

}  // namespace testing_support
