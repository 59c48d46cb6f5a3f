// A folder browser as the browser's tests make it, and its rows as names.
#pragma once

#include <string>
#include <vector>

#include "file_dialog/browser/folder_browser.h"
#include "testing/program_request.h"

namespace testing_support {

// The program's filters: BASIC files, text files, all files.
inline constexpr std::size_t kBasicFilter = 0, kAllFilter = 2;

inline std::vector<std::string> Rows(const file_dialog::FolderBrowser& browser) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < browser.row_count(); ++i) rows.emplace_back(browser.row(i).name);
  return rows;
}

// The Open dialog's browser on folder, showing all files.
inline file_dialog::FolderBrowser BrowserOn(const std::string& folder) {
  file_dialog::FileDialogRequest request = ProgramRequest(file_dialog::DialogKind::Open, folder);
  request.filter_index = kAllFilter;
  return file_dialog::FolderBrowser(request);
}

}  // namespace testing_support
