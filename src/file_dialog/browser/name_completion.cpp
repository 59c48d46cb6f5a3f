#include "file_dialog/browser/name_completion.h"

#include <sys/stat.h>

#include <algorithm>

#include "file_dialog/order/entry_order.h"
#include "file_dialog/rules/name_resolution.h"
#include "platform/lexical_path.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

constexpr std::size_t kNamesKept = 5;

std::size_t CommonLength(std::string_view a, std::string_view b, bool fold) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() &&
         (fold ? text::FoldAscii(a[n]) == text::FoldAscii(b[n]) : a[n] == b[n])) {
    ++n;
  }
  return n;
}

struct Matches {
  std::size_t count = 0;
  std::string common;  // what all have in common, spelled as the first in order
  bool only_is_folder = false;
  std::vector<CompletionName> first;
};

Matches FindMatches(const FolderListing& listing, std::string_view prefix, bool show_hidden,
                    bool fold) {
  Matches found;
  bool hidden_ok = show_hidden || (!prefix.empty() && prefix.front() == '.');
  for (std::size_t i = 0; i < listing.size(); ++i) {
    std::string_view name = listing.name(i);
    if (listing.is_hidden(i) && !hidden_ok) continue;
    if (CommonLength(name, prefix, fold) < prefix.size()) continue;
    if (found.count++ == 0) {
      found.common = name;
      found.only_is_folder = listing.is_folder(i);
    } else {
      const std::size_t common = CommonLength(found.common, name, fold);
      if (NameLess(name, found.common)) found.common = name;
      found.common.resize(common);
    }
    // The first few in order, kept sorted as they come.
    auto at = std::upper_bound(
        found.first.begin(), found.first.end(), name,
        [](std::string_view a, const CompletionName& b) { return NameLess(a, b.name); });
    if (at != found.first.end() || found.first.size() < kNamesKept) {
      found.first.insert(at, {std::string(name), listing.is_folder(i)});
      if (found.first.size() > kNamesKept) found.first.pop_back();
    }
  }
  return found;
}

}  // namespace

std::string CompletionFolder(const std::string& folder, std::string_view typed) {
  const std::string_view typed_folder = FolderPart(typed);
  if (typed_folder.empty()) return folder;
  return platform::LexicalFullPath(folder, typed_folder).value_or("");
}

Completion CompleteName(const std::string& folder, const FolderListing& shown,
                        std::string_view typed, bool show_hidden) {
  const std::string target = CompletionFolder(folder, typed);
  if (target == folder) return CompleteIn(shown, typed, show_hidden);
  FolderListing other;
  if (target.empty() || other.Read(target) != 0) return {std::string(typed), 0, {}};
  return CompleteIn(other, typed, show_hidden);
}

void LookUpKinds(FolderListing& listing, const std::string& folder, std::string_view typed) {
  const std::string_view prefix = LastPart(typed);
  for (std::size_t i = 0; i < listing.size(); ++i) {
    if (!listing.kind_unknown(i) || CommonLength(listing.name(i), prefix, true) < prefix.size()) {
      continue;
    }
    struct stat st;
    const std::string path = folder + std::string(listing.name(i));
    listing.SetKind(i, stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  }
}

Completion CompleteIn(const FolderListing& listing, std::string_view typed, bool show_hidden) {
  Completion result{std::string(typed), 0, {}};
  const std::string_view typed_folder = FolderPart(typed);
  const std::string_view prefix = LastPart(typed);
  // Names spelled as typed first; other letter case only when none is.
  Matches found = FindMatches(listing, prefix, show_hidden, false);
  if (found.count == 0) found = FindMatches(listing, prefix, show_hidden, true);
  result.count = found.count;
  result.first = std::move(found.first);
  if (found.count == 1) {
    result.text =
        FieldTextFor(std::string(typed_folder) + found.common + (found.only_is_folder ? "/" : ""));
  } else if (found.common.size() > prefix.size()) {
    // What was typed stays as typed, so that Tab still finds them all.
    result.text = std::string(typed) + found.common.substr(prefix.size());
  }
  return result;
}

std::string CompletionMessage(const Completion& completion, std::string_view typed) {
  std::string names;
  for (std::size_t i = 0; i < completion.first.size(); ++i) {
    const CompletionName& fit = completion.first[i];
    names += (i == 0 ? "" : ", ") + text::DisplayName(fit.name).text + (fit.is_folder ? "/" : "");
  }
  if (completion.count > completion.first.size()) {
    names += " and " + std::to_string(completion.count - completion.first.size()) + " more";
  }
  const std::string count = std::to_string(completion.count) + " names";
  const std::string_view prefix = LastPart(typed);
  if (!prefix.empty())
    return count + " start with " + text::DisplayName(prefix).text + ": " + names;
  const std::string_view folder = FolderPart(typed);
  if (folder.empty()) return count + " here: " + names;
  return count + " in " + text::DisplayName(folder).text + ": " + names;
}

}  // namespace file_dialog
