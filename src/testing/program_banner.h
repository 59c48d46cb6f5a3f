// The line the program shows before its first prompt, as the tests expect it
// (written out here, not taken from the program, so that a change shows).
#pragma once

namespace testing_support {

inline constexpr char kBanner[] = "enter LOAD, SAVE, or QUIT...";

}  // namespace testing_support
