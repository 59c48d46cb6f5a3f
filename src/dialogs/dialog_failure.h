// The report line of a dialog that returned FALSE without being cancelled.
#pragma once

#include <string>

#include "platform/windows_api.h"

// code: CommDlgExtendedError's, not 0. Names the code, so that the line never
// reads as a cancel: "dialog failed: it could not run (CDERR_INITIALIZATION)".
std::string DialogFailureReport(DWORD code);
