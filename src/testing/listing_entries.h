// A listing as the tests compare it: each name with whether it is a folder.
#pragma once

#include <map>
#include <string>

#include "file_dialog/listing/folder_listing.h"

namespace testing_support {

inline std::map<std::string, bool> Entries(const file_dialog::FolderListing& listing) {
  std::map<std::string, bool> entries;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    entries[std::string(listing.name(i))] = listing.is_folder(i);
  }
  return entries;
}

}  // namespace testing_support
