// Before the first prompt: where the process stands, and where the dialogs
// start (the folder, and with an argument its file name).
#pragma once

#include <string>
#include <vector>

#include "platform/console_streams.h"

namespace console {

// arguments: the command-line items after the program's own. Seeds
// InitialDirBuffer and, with an argument, FileNameBuffer. False when a
// console write failed.
bool ReportStartup(platform::ConsoleStreams& streams, const std::vector<std::string>& arguments);

}  // namespace console
