#include "file_dialog/rules/case_matches.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

#include "file_dialog/rules/path_checks.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

constexpr std::size_t kNamesShown = 4;

bool Matches(std::string_view candidate, std::string_view wanted, CaseRule rule) {
  if (rule == CaseRule::BeyondExtension) {
    return Matches(candidate, wanted, CaseRule::WholeName) &&
           !Matches(candidate, wanted, CaseRule::Extension);
  }
  if (candidate.size() != wanted.size()) return false;
  std::size_t exact = 0;
  if (rule == CaseRule::Extension) {
    exact = wanted.rfind('.');
    if (exact == std::string_view::npos) return false;
    if (candidate.substr(0, exact) != wanted.substr(0, exact)) return false;
  }
  return text::EqualIgnoringAsciiCase(candidate.substr(exact), wanted.substr(exact));
}

// Without the folder's listing, the case variants are looked up one by one:
// a few stats instead of reading a folder that may be huge, or slow, or
// never answer. False when there are too many to try.
constexpr std::size_t kMostLettersToTry = 8;

bool TryVariants(const std::string& folder, std::string_view wanted, CaseRule rule,
                 CaseMatches& matches) {
  std::size_t first = 0;
  if (rule == CaseRule::Extension) {
    const std::size_t dot = wanted.rfind('.');
    if (dot == std::string_view::npos) return true;
    first = dot + 1;
  }
  std::vector<std::size_t> letters;
  for (std::size_t i = first; i < wanted.size(); ++i) {
    const char folded = text::FoldAscii(wanted[i]);
    if (folded >= 'a' && folded <= 'z') letters.push_back(i);
  }
  if (letters.size() > kMostLettersToTry) return false;
  std::string name(wanted);
  for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
    for (std::size_t bit = 0; bit < letters.size(); ++bit) {
      const char folded = text::FoldAscii(wanted[letters[bit]]);
      name[letters[bit]] = (mask >> bit & 1) != 0 ? static_cast<char>(folded - 'a' + 'A') : folded;
    }
    if (name != wanted && Matches(name, wanted, rule) && IsFileEntry(folder + name)) {
      matches.push_back(name);
    }
  }
  return true;
}

void ScanFolder(const std::string& folder, std::string_view wanted, CaseRule rule,
                CaseMatches& matches) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (Matches(entry->d_name, wanted, rule) && IsFileEntry(folder + entry->d_name)) {
      matches.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
}

}  // namespace

CaseMatches FindCaseMatches(const std::string& folder, const FolderListing* listing,
                            std::string_view wanted, CaseRule rule, bool may_read_folder) {
  CaseMatches matches;
  if (listing != nullptr) {
    for (std::size_t i = 0; i < listing->size(); ++i) {
      if (!listing->is_folder(i) && Matches(listing->name(i), wanted, rule)) {
        matches.emplace_back(listing->name(i));
      }
    }
  } else if (!TryVariants(folder, wanted, rule, matches) && may_read_folder) {
    ScanFolder(folder, wanted, rule, matches);
  }
  std::sort(matches.begin(), matches.end());
  return matches;
}

std::string SeveralMatchMessage(std::string_view wanted, const CaseMatches& matches) {
  const std::size_t named = std::min(matches.size(), kNamesShown);
  std::string names;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) names += i + 1 == matches.size() ? " and " : ", ";
    names += text::DisplayName(matches[i]).text;
  }
  if (matches.size() > named) names += " and " + std::to_string(matches.size() - named) + " more";
  return text::DisplayName(wanted).text +
         ": several files match it in other letter case: " + names +
         ". Type the name as it is written.";
}

}  // namespace file_dialog
