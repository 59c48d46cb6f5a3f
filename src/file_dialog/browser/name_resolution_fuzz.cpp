// A typed name in the dialog, over a small folder made for the run. Input:
// byte 0 picks Open or Save, the rules and the file type, byte 1 the path
// limit, the rest is what the user typed. A path returned always fits the
// limit and the name limit, holds no "." or ".." part, differs from the name
// typed in letter case only in Open, and carries an added extension only
// when its last part had none and was not quoted.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/browser/folder_browser.h"
#include "testing/fuzz_check.h"

namespace {

namespace td = file_dialog;

std::string Root;  // ends with "/"

void RemoveRoot() { std::filesystem::remove_all(Root); }

void MakeTree() {
  char name[] = "/tmp/filedlg-resolution-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(name) != nullptr);
  Root = std::string(name) + "/";
  for (const char* folder : {"sub", "sub/deeper", "dotted.dir"}) {
    std::filesystem::create_directory(Root + folder);
  }
  for (const char* file : {"prog.BAS", "prog.bas", "NOTES.txt", "noext", "noext.BAS", "sub/x.Bas",
                           "sub/deeper/y", ".hidden", "a.b.c"}) {
    std::ofstream(Root + file) << "x";
  }
  std::atexit(RemoveRoot);
}

const td::FileFilter kTypes[][3] = {
    {{"Basic", "*.BAS"}, {"Text", "*.TXT"}, {"All", "*.*"}},
    {{"Several", " *.c ; *.h"}, {"Wild", "*.B?S"}, {"Empty", ""}},
};

// What a full path is, by hand: no empty, "." or ".." part, absolute.
bool IsPlainFullPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// typed joined to the folder with "." and ".." worked out; no trailing "/".
std::string Resolved(std::string_view typed) {
  std::vector<std::string> parts;
  std::string joined = typed.front() == '/' ? std::string(typed) : Root + std::string(typed);
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = std::min(joined.find('/', start), joined.size());
    std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The rule: the type's first pattern's extension when that is plain, else the
// default.
std::string ExpectedExtension(std::string_view patterns, const std::string& fallback) {
  std::size_t cut = patterns.find(';');
  std::string_view first = patterns.substr(0, cut);
  while (!first.empty() && first.front() == ' ') first.remove_prefix(1);
  while (!first.empty() && first.back() == ' ') first.remove_suffix(1);
  std::size_t dot = first.rfind('.');
  if (dot == std::string_view::npos) return fallback;
  std::string_view extension = first.substr(dot + 1);
  if (extension.empty() || extension.find_first_of("*?") != std::string_view::npos) return fallback;
  return std::string(extension);
}

// Blanks at the ends dropped and enclosing quotes taken off, by hand.
std::string_view Unquoted(std::string_view typed, bool& quoted) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  quoted = typed.size() >= 2 && typed.front() == '"' && typed.back() == '"';
  return quoted ? typed.substr(1, typed.size() - 2) : typed;
}

void CheckReturnedPath(const td::FileDialogRequest& options, std::string_view name, bool quoted,
                       const std::string& path) {
  FUZZ_CHECK(path.size() <= options.path_limit);
  FUZZ_CHECK(IsPlainFullPath(path));
  for (std::size_t start = 1; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    FUZZ_CHECK(end - start <= NAME_MAX);
    start = end + 1;
  }
  const bool open = options.kind == td::DialogKind::Open;
  std::string resolved = Resolved(name);
  if (path == resolved) return;
  const std::size_t cut = resolved.rfind('/') + 1;
  FUZZ_CHECK(path.compare(0, cut, resolved, 0, cut) == 0);
  std::string_view last = std::string_view(resolved).substr(cut);
  std::string_view got = std::string_view(path).substr(cut);
  // Open takes a file whose name differs only in letter case.
  if (open && SameIgnoringCase(got, last)) return;
  // Else only a last part without a dot, not quoted, gets an extension.
  FUZZ_CHECK(!quoted);
  FUZZ_CHECK(last.find('.') == std::string_view::npos);
  FUZZ_CHECK(got.size() > last.size() + 1 && got[last.size()] == '.');
  std::string_view stem = got.substr(0, last.size());
  FUZZ_CHECK(open ? SameIgnoringCase(stem, last) : stem == last);
  std::string expected =
      ExpectedExtension(options.filters[options.filter_index].patterns, options.default_extension);
  FUZZ_CHECK(SameIgnoringCase(got.substr(last.size() + 1), expected));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  td::FileDialogRequest options;
  options.kind = data[0] & 1 ? td::DialogKind::Save : td::DialogKind::Open;
  options.must_exist = (data[0] & 2) != 0;
  options.ask_before_replacing = (data[0] & 4) != 0;
  options.filters.assign(std::begin(kTypes[data[0] >> 3 & 1]), std::end(kTypes[data[0] >> 3 & 1]));
  options.filter_index = (data[0] >> 4) % 3;
  options.default_extension = data[0] & 0x80 ? "" : "BAS";
  options.start_folder = Root;
  // As a buffer of data[1] bytes (more past 31) holds, its NUL not counted.
  const std::size_t buffer = data[1] < 32 ? data[1] : data[1] + 16;
  options.path_limit = buffer == 0 ? 0 : buffer - 1;
  std::string_view typed(reinterpret_cast<const char*>(data) + 2, size - 2);

  td::FolderBrowser model(options);
  FUZZ_CHECK(model.folder() == Root);
  td::SubmitOutcome outcome = model.Submit(typed);
  bool quoted = false;
  const std::string_view name = Unquoted(typed, quoted);
  if (name.empty()) FUZZ_CHECK(outcome.kind == td::SubmitOutcome::Kind::Stay);
  if (outcome.kind == td::SubmitOutcome::Kind::Confirmed ||
      outcome.kind == td::SubmitOutcome::Kind::AskOverwrite) {
    CheckReturnedPath(options, name, quoted, outcome.path);
  }
  if (outcome.kind == td::SubmitOutcome::Kind::FolderOpened) {
    FUZZ_CHECK(model.folder() == "/" ||
               IsPlainFullPath(model.folder().substr(0, model.folder().size() - 1)));
  }
  return 0;
}
