#include "testing/test_locales.h"

#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "testing/child_process.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string Codeset(const std::string& locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) return "";
  return locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
}

bool SystemHas(const std::string& locale) {
  locale_t made = newlocale(LC_ALL_MASK, locale.c_str(), nullptr);
  if (made == nullptr) return false;
  freelocale(made);
  return true;
}

// Next to the program under test, by C library release: the compiled form
// belongs to the library that made it.
fs::path LocalesFolder() {
  return fs::path(FILEDLG_EXE).parent_path() /
         (std::string("test-locales-glibc-") + gnu_get_libc_version());
}

bool Made(const fs::path& folder) { return fs::exists(folder / "LC_CTYPE"); }

}  // namespace

bool NamesUtf8(const std::string& locale) {
  std::string codeset = Codeset(locale);
  codeset.erase(std::remove(codeset.begin(), codeset.end(), '-'), codeset.end());
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return codeset.empty() || codeset == "utf8";
}

std::optional<std::string> LocaleFolderFor(const std::string& locale) {
  if (SystemHas(locale)) return std::nullopt;
  const fs::path folder = LocalesFolder();
  if (Made(folder / locale)) return folder.string();
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) {
    ADD_FAILURE() << "no locale " << locale << ", and no character set to make it with";
    return std::nullopt;
  }
  // Made aside and moved in whole, so that tests running at once never see
  // half of one.
  std::error_code error;
  fs::create_directories(folder, error);
  std::string aside = (folder / ".making-XXXXXX").string();
  if (mkdtemp(aside.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a folder in " << folder;
    return std::nullopt;
  }
  const RunResult run = RunHelper(
      {"localedef", "-i", locale.substr(0, dot), "-f", Codeset(locale), aside + "/" + locale}, {},
      std::chrono::seconds(120));
  if (Made(fs::path(aside) / locale)) fs::rename(fs::path(aside) / locale, folder / locale, error);
  fs::remove_all(aside, error);
  if (!Made(folder / locale)) {
    ADD_FAILURE() << "localedef could not make " << locale << " (status " << run.status
                  << "): " << run.output;
    return std::nullopt;
  }
  return folder.string();
}

}  // namespace testing_support
