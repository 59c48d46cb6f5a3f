// The one request record that both file dialogs share for the whole run, the
// two buffers it points to, and the running of one dialog with its report.
#pragma once

#include <cstddef>

#include "platform/console_streams.h"
#include "platform/windows_api.h"

enum class DialogMode { Open, Save };

// The record's short form, up to lpTemplateName: what is cleared and declared
// (the platform's OPENFILENAME_SIZE_VERSION_400A, spelled so it is a constant).
inline constexpr DWORD DialogRequestSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);
static_assert(sizeof(void*) != 4 || DialogRequestSize == 76,
              "a 32-bit program declares the 76-byte record");

inline constexpr std::size_t DialogBufferSize = MAX_PATH + 1;

inline constexpr DWORD OpenDialogFlags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
inline constexpr DWORD SaveDialogFlags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
static_assert(OpenDialogFlags == 0x1008 && SaveDialogFlags == 0x000A);

// Pairs of display text and pattern; an empty text ends the list.
inline constexpr char DialogFilter[] =
    "Basic Files (*.BAS)\0*.BAS\0"
    "Text Files (*.TXT)\0*.TXT\0"
    "All Files (*.*)\0*.*\0";

inline constexpr char DialogDefaultExtension[] = "BAS";

extern OPENFILENAMEA DialogRequest;
extern char FileNameBuffer[DialogBufferSize];
extern char InitialDirBuffer[DialogBufferSize];

void FillDialogRequest();

// Runs the dialog of the mode and prints its report; false when a console
// write failed.
bool RunFileDialog(DialogMode mode, platform::ConsoleStreams& streams);
