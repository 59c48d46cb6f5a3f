// Files in a folder whose names differ from a wanted one in ASCII letter case
// only: what a typed name means on a disk that tells case apart, where the
// platform's does not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/listing/folder_listing.h"

namespace file_dialog {

enum class CaseRule {
  Extension,  // the same up to the last dot byte for byte, the extension in any case
  WholeName,  // the whole name in any case
  // As WholeName, leaving out what Extension takes: asked after Extension
  // found none, so that no name is looked up twice.
  BeyondExtension,
};

// In byte order.
using CaseMatches = std::vector<std::string>;

// Folders do not count. listing is the folder's as read already, or null to
// ask the disk: a stat for each variant when there are few, else the folder
// read, if may_read_folder.
CaseMatches FindCaseMatches(const std::string& folder, const FolderListing* listing,
                            std::string_view wanted, CaseRule rule, bool may_read_folder = true);

// "NAME: several files match it in other letter case: A, B and 2 more. ..."
std::string SeveralMatchMessage(std::string_view wanted, const CaseMatches& matches);

}  // namespace file_dialog
