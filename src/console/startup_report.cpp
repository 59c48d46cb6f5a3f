#include "console/startup_report.h"

#include <cstring>

#include "console/path_cut.h"
#include "dialogs/dialog_request.h"
#include "platform/current_directory.h"
#include "platform/path_syntax.h"
#include "platform/windows_api.h"

namespace console {
namespace {

// A path that does not fit is treated like one that cannot be resolved.
std::string ProgramPath() {
  char path[DialogBufferSize];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return {};
  return std::string(path, n);
}

std::string FullPath(const std::string& item) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(item.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return {};
  return std::string(full, n);
}

void CopyToBuffer(std::string_view text, char (&buffer)[DialogBufferSize]) {
  std::size_t n = text.size() < DialogBufferSize ? text.size() : DialogBufferSize - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

bool ReportStartup(platform::ConsoleStreams& streams, const std::vector<std::string>& arguments) {
  if (!streams.WritePathLine("CD = ", platform::CurrentDirectory())) return false;

  const int starting_index = arguments.empty() ? 0 : 1;
  const std::string full = FullPath(starting_index == 0 ? ProgramPath() : arguments.front());
  const PathCut cut = CutFolderAndName(full, platform::NativePathSyntax());

  const char label[] = {'P', static_cast<char>('0' + starting_index), ' ', '=', ' ', '\0'};
  if (!streams.WritePathLine(label, cut.folder)) return false;
  CopyToBuffer(cut.folder, InitialDirBuffer);

  if (starting_index == 1) {
    if (!streams.WritePathLine("FN = ", cut.name)) return false;
    CopyToBuffer(cut.name, FileNameBuffer);
  }
  return streams.WriteLine("");
}

}  // namespace console
