#include "file_dialog/name_completion.h"

#include <optional>

#include "file_dialog/name_resolution.h"
#include "platform/lexical_path.h"
#include "text/ascii_case.h"

namespace file_dialog {
namespace {

std::size_t CommonFoldedLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && text::FoldAscii(a[n]) == text::FoldAscii(b[n])) ++n;
  return n;
}

struct Matches {
  std::size_t count = 0;
  std::string first;  // the first match, cut to what all have in common
  bool first_is_folder = false;
};

Matches FindMatches(const FolderListing& listing, std::string_view prefix, bool show_hidden) {
  Matches found;
  bool hidden_ok = show_hidden || (!prefix.empty() && prefix.front() == '.');
  for (std::size_t i = 0; i < listing.size(); ++i) {
    std::string_view name = listing.name(i);
    if (listing.is_hidden(i) && !hidden_ok) continue;
    if (CommonFoldedLength(name, prefix) < prefix.size()) continue;
    if (found.count++ == 0) {
      found.first = name;
      found.first_is_folder = listing.is_folder(i);
    } else {
      found.first.resize(CommonFoldedLength(found.first, name));
    }
  }
  return found;
}

}  // namespace

std::string CompleteName(const std::string& folder, const FolderListing& shown,
                         std::string_view typed, bool show_hidden) {
  std::string_view typed_folder = FolderPart(typed);
  std::string_view prefix = LastPart(typed);
  std::string target = folder;
  if (!typed_folder.empty()) target = platform::LexicalFullPath(folder, typed_folder).value_or("");
  FolderListing other;
  const FolderListing* listing = &shown;
  if (target != folder) {
    if (target.empty() || other.Read(target) != 0) return std::string(typed);
    listing = &other;
  }
  Matches found = FindMatches(*listing, prefix, show_hidden);
  if (found.count == 0) return std::string(typed);
  if (found.count == 1) {
    return std::string(typed_folder) + found.first + (found.first_is_folder ? "/" : "");
  }
  if (found.first.size() <= prefix.size()) return std::string(typed);
  return std::string(typed_folder) + found.first;
}

}  // namespace file_dialog
