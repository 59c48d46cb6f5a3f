// The program's run: start-up report, the request filled once, the banner,
// then one command per line until QUIT or the end of input.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_streams.h"

namespace console {

inline constexpr int ExitAfterQuit = 0;
inline constexpr int ExitAfterConsoleFailure = 1;

extern bool QuitRequested;

// Every byte from 'a' to 'z' becomes its capital; nothing else changes.
void FoldCommand(std::string& text);

// Runs one folded command line; false when a console write failed.
bool RunCommand(const std::string& folded, platform::ConsoleStreams& streams);

// Prompts and reads one line into text.
platform::ReadStatus ReadCommand(platform::ConsoleStreams& streams, std::string& text);

// Returns the process's exit status.
int RunSession(platform::Console& console, const std::vector<std::string>& arguments);

}  // namespace console
