// The process and path services of the Windows API, on POSIX.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/lexical_path.h"
#include "platform/windows_api.h"

namespace {

std::string CurrentDirectoryText() {
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

// The platform's contract for text results: the length when it fits with its
// NUL, else the size needed including the NUL.
DWORD CopyResult(const std::string& text, DWORD room, LPSTR buffer) {
  if (text.size() + 1 > room) return static_cast<DWORD>(text.size() + 1);
  // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): room is 0 without a buffer
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string cwd = CurrentDirectoryText();
  if (cwd.empty()) return 0;
  return CopyResult(cwd, lpBuffer ? nBufferLength : 0, lpBuffer);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr || nSize == 0) {
    errno = EINVAL;
    return 0;
  }
  std::string target(4096, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", target.data(), target.size());
    if (n < 0) return 0;
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      break;
    }
    target.resize(target.size() * 2);
  }
  if (target.size() + 1 > nSize) {
    std::memcpy(lpFilename, target.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    errno = ENAMETOOLONG;
    return nSize;
  }
  std::memcpy(lpFilename, target.c_str(), target.size() + 1);
  return static_cast<DWORD>(target.size());
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (lpFilePart) *lpFilePart = nullptr;
  if (lpFileName == nullptr) return 0;
  std::string_view name(lpFileName);
  std::string base = name.empty() || name.front() == '/' ? std::string() : CurrentDirectoryText();
  if (!name.empty() && name.front() != '/' && base.empty()) return 0;
  auto full = platform::LexicalFullPath(base, name);
  if (!full) return 0;
  DWORD result = CopyResult(*full, lpBuffer ? nBufferLength : 0, lpBuffer);
  if (result == full->size() && lpFilePart && full->back() != '/') {
    *lpFilePart = lpBuffer + full->rfind('/') + 1;
  }
  return result;
}
