// The folder and name cut, with "/" alone and with "\:" under a two-byte code
// page. Input: byte 0 picks the syntax, the rest is the path.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/path_cut.h"
#include "testing/fuzz_check.h"

namespace {

bool NoLeadBytes(unsigned char) { return false; }
// The lead bytes of code page 932.
bool Cp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

const platform::PathSyntax kSlash{"/", &NoLeadBytes};
const platform::PathSyntax kWindowsSingleByte{"\\:", &NoLeadBytes};
const platform::PathSyntax kWindowsTwoByte{"\\:", &Cp932LeadByte};

// Which bytes are the second byte of a two-byte character, read from the start.
std::vector<bool> SecondBytes(std::string_view path, const platform::PathSyntax& syntax) {
  std::vector<bool> second(path.size(), false);
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (syntax.is_lead_byte(static_cast<unsigned char>(path[i]))) second[++i] = true;
  }
  return second;
}

bool IsSeparatorAt(std::string_view path, std::size_t i, const platform::PathSyntax& syntax,
                   const std::vector<bool>& second) {
  return !second[i] && syntax.separators.find(path[i]) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const platform::PathSyntax* syntaxes[] = {&kSlash, &kWindowsSingleByte, &kWindowsTwoByte,
                                            &platform::NativePathSyntax()};
  const platform::PathSyntax& syntax = *syntaxes[data[0] % 4];
  std::string_view path(reinterpret_cast<const char*>(data) + 1, size - 1);

  console::PathCut cut = console::CutFolderAndName(path, syntax);
  FUZZ_CHECK(cut.folder.data() == path.data() || cut.folder.empty());
  FUZZ_CHECK(cut.folder.size() + cut.name.size() == path.size());
  FUZZ_CHECK(cut.folder == path.substr(0, cut.folder.size()));
  FUZZ_CHECK(cut.name == path.substr(cut.folder.size()));

  std::vector<bool> second = SecondBytes(path, syntax);
  if (!cut.folder.empty()) FUZZ_CHECK(IsSeparatorAt(path, cut.folder.size() - 1, syntax, second));
  for (std::size_t i = cut.folder.size(); i < path.size(); ++i) {
    FUZZ_CHECK(!IsSeparatorAt(path, i, syntax, second));
  }
  return 0;
}
