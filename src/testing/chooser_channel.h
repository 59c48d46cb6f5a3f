// The chooser-state module's report file and orders FIFO for one test: the
// way to see and drive the desktop dialog that works on X11 and Wayland alike.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace testing_support {

class ChooserChannel {
 public:
  ChooserChannel();  // makes the FIFO; a failure fails the test
  // The two variables that point the module here.
  std::vector<std::string> Environment() const;
  // The module's lines since the last Clear.
  std::string Report() const;
  void Clear() const;
  ::testing::AssertionResult WaitReport(const std::function<bool(const std::string&)>& wanted,
                                        const std::string& what) const;
  // Whether a dialog's process holds the orders open.
  bool Listening() const;
  // One line to the dialog's process; fails when none listens.
  ::testing::AssertionResult Order(const std::string& line) const;

 private:
  TempFolder folder_;
  std::string report_;
  std::string orders_;
};

}  // namespace testing_support
