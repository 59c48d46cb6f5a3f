// The Windows operations the program calls: the real ones on Windows, the
// project's own stand-ins everywhere else.
#pragma once

#if defined(_WIN32)
#include <commdlg.h>
#include <windows.h>
#else
#include "platform/windows_api_posix.h"
#endif
