// The Windows operations the program calls: the real ones on Windows, the
// project's own stand-ins everywhere else.
#pragma once

#if defined(_WIN32)
#include <windows.h>
// After <windows.h>, which it builds on.
#include <commdlg.h>
// The codes CommDlgExtendedError returns.
#include <cderr.h>
#else
#include "platform/windows_api_posix.h"
#endif
