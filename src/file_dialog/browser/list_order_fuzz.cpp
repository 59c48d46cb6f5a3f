// The list's orders against a plain sort of the same entries, over a folder
// made for the run: names alike in their first 8 and 16 key bytes, equal
// sizes and dates, hidden names, folders, links, and names listed that are
// not there (their look-up fails). Byte 0 picks the part driven:
//   even: one group's order, with pieces of a listing arriving, rows asked
//         for, End, positions, other orders, filters and narrowing;
//   odd:  the browser over the whole folder, the screen drawn while a sort
//         looks its entries up, and stopped or not.
// The rest are steps. Every row checked is the one std::stable_sort puts
// there with a comparison written apart from the dialog's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/browser/folder_browser.h"
#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/order/entry_order.h"
#include "testing/fuzz_check.h"
#include "testing/reference_order.h"

namespace {

namespace fd = file_dialog;
namespace ts = testing_support;

// More than two blocks of look-ups, so that they report progress.
constexpr std::size_t kOnDisk = 2100;
constexpr std::size_t kGhosts = 40;
constexpr std::size_t kUniverse = 320;  // what the order part lists from

std::string Root;  // no "/" at the end
int RootFd = -1;
std::vector<std::string> Names;  // on disk, then ghosts
std::vector<bool> IsFolder;
std::vector<ts::ReferenceEntry> Looked;

std::string NameOf(std::size_t i) {
  static const char* const kForms[] = {
      "same_long_prefix_%05zu.txt",
      "Same_Long_Prefix_%zu.TXT",
      "report%03zu.bas",
      "report%zu.bas",
      "noext%zu",
      ".hidden%zu.txt",
      "a.b.%zu.longextension",
      "a.b.%zu.longextensioN2",
      "IMG_%07zu.jpg",
      "x%zu",
      "same_long_prefix_%zu_b.BAS",
      "0%zu.bas",
  };
  char name[64];
  std::snprintf(name, sizeof name, kForms[i % 12], i / 3);
  return name;
}

void RemoveRoot() { std::filesystem::remove_all(Root); }

void MakeFolder() {
  char name[] = "/tmp/filedlg-order-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(name) != nullptr);
  Root = name;
  std::atexit(RemoveRoot);
  for (std::size_t i = 0; Names.size() < kOnDisk; ++i) {
    std::string entry = NameOf(i);
    if (std::find(Names.begin(), Names.end(), entry) != Names.end()) continue;
    const std::string path = Root + "/" + entry;
    if (i % 53 == 0) {
      FUZZ_CHECK(mkdir(path.c_str(), 0755) == 0);
    } else if (i % 211 == 7) {
      FUZZ_CHECK(symlink(i % 2 ? Names.front().c_str() : "nowhere", path.c_str()) == 0);
    } else {
      const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      FUZZ_CHECK(file >= 0);
      static const off_t kSizes[] = {0, 10, 10, 4096, 7, 1 << 20};
      FUZZ_CHECK(ftruncate(file, kSizes[i % 6]) == 0);
      close(file);
    }
    const struct timespec when {
      1'600'000'000 + static_cast<time_t>(i % 7), static_cast<long>(i % 3)
    };
    const struct timespec times[2] = {when, when};
    FUZZ_CHECK(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0);
    Names.push_back(entry);
  }
  for (std::size_t i = 0; i < kGhosts; ++i) Names.push_back("gone" + std::to_string(i) + ".bas");
  RootFd = open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(RootFd >= 0);
  for (const std::string& entry : Names) {
    struct stat st;
    IsFolder.push_back(fstatat(RootFd, entry.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode));
    Looked.push_back(ts::ReferenceLookUp(RootFd, entry));
  }
}

class Steps {
 public:
  Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  fd::SortOrder Order() {
    const std::uint8_t b = Next();
    return {static_cast<fd::SortKey>(b % 4), (b & 4) != 0};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::vector<std::uint32_t> Expected(const std::vector<std::uint32_t>& universe_of_index,
                                    const std::vector<std::uint32_t>& indices,
                                    fd::SortOrder order) {
  std::vector<ts::ReferenceEntry> entries;
  for (std::uint32_t index : indices) entries.push_back(Looked[universe_of_index[index]]);
  ts::ReferenceSort(entries, static_cast<ts::ReferenceKey>(static_cast<int>(order.key)),
                    order.descending);
  // Names are unique within the listing: back from names to indices.
  std::map<std::string_view, std::uint32_t> index_of;
  for (std::uint32_t index : indices) index_of[Names[universe_of_index[index]]] = index;
  std::vector<std::uint32_t> sorted;
  for (const ts::ReferenceEntry& entry : entries) sorted.push_back(index_of.at(entry.name));
  return sorted;
}

// One group's order as the browser keeps it: the rows wanted, pieces of the
// listing joining, and a narrowed copy beside it.
struct OrderRun {
  fd::FolderListing listing;
  std::vector<std::uint32_t> universe_of;  // listing index -> Names
  std::vector<bool> used = std::vector<bool>(kUniverse + kGhosts);
  fd::EntryOrder order;
  std::optional<fd::EntryOrder> held;
  char narrow = 0;
  bool show_hidden = false;
  int filter = 0;  // 0: all, 1: names with a digit 5, 2: ".bas"

  bool Wanted(std::uint32_t index) const {
    const std::string& name = Names[universe_of[index]];
    if (!show_hidden && name.front() == '.') return false;
    if (filter == 1) return name.find('5') != std::string::npos;
    if (filter == 2) return name.size() > 4 && ts::ReferenceType(name) == "bas";
    return true;
  }
  bool Holds(std::uint32_t index) const {
    const std::string& name = Names[universe_of[index]];
    return std::any_of(name.begin(), name.end(),
                       [&](char c) { return ts::ReferenceFold(c) == narrow; });
  }
  std::vector<std::uint32_t> Rows(bool narrowed) const {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t i = 0; i < listing.size(); ++i) {
      if (Wanted(i) && (!narrowed || Holds(i))) rows.push_back(i);
    }
    return rows;
  }
  std::function<bool(std::uint32_t)> WantedFn() const {
    return [this](std::uint32_t i) { return Wanted(i); };
  }

  void AddPiece(std::size_t count, std::uint8_t seed) {
    const std::size_t first = listing.size();
    for (std::size_t n = 0; n < count; ++n) {
      std::size_t pick = (seed * 131u + n * 17u + listing.size() * 7u) % (kUniverse + kGhosts);
      while (used[pick]) pick = (pick + 1) % (kUniverse + kGhosts);
      used[pick] = true;
      const std::size_t universe = pick < kUniverse ? pick : kOnDisk + (pick - kUniverse);
      FUZZ_CHECK(listing.Add(Names[universe], IsFolder[universe]));
      universe_of.push_back(static_cast<std::uint32_t>(universe));
      if (listing.size() == kUniverse + kGhosts) break;
    }
    Join(order, first, false);
    if (held) Join(*held, first, true);
  }
  void Join(fd::EntryOrder& to, std::size_t first, bool narrowed) {
    const std::size_t before = to.size();
    for (std::size_t i = first; i < listing.size(); ++i) {
      const auto index = static_cast<std::uint32_t>(i);
      if (Wanted(index) && (!narrowed || Holds(index))) to.Add(index, listing.name(i));
    }
    FUZZ_CHECK(to.ReadDetails(RootFd, listing, before));
    to.Settle(before, listing);
  }

  void Check(fd::EntryOrder& which, bool narrowed, std::size_t upto, std::size_t min_rows) {
    const std::vector<std::uint32_t> want = Expected(universe_of, Rows(narrowed), which.order());
    FUZZ_CHECK(which.size() == want.size());
    for (std::size_t pos = 0; pos < std::min(upto, want.size()); ++pos) {
      FUZZ_CHECK(which.At(pos, listing, min_rows) == want[pos]);
    }
  }
};

void RunOrder(Steps& steps) {
  OrderRun run;
  run.order = fd::EntryOrder(steps.Order());
  while (steps.more() && run.listing.size() < kUniverse + kGhosts) {
    const std::uint8_t op = steps.Next();
    const bool on_held = run.held && (op & 0x80);
    fd::EntryOrder& which = on_held ? *run.held : run.order;
    switch (op % 8) {
      case 0:
        run.AddPiece(1 + steps.Next() % 48, steps.Next());
        break;
      case 1: {  // a screen from somewhere, as a move asks for it
        const std::size_t pos = which.size() == 0 ? 0 : steps.Next() % which.size();
        const std::vector<std::uint32_t> want =
            Expected(run.universe_of, run.Rows(on_held), which.order());
        if (pos < want.size())
          FUZZ_CHECK(which.At(pos, run.listing, steps.Next() % 70) == want[pos]);
        break;
      }
      case 2:  // End
        which.SortAll(run.listing);
        run.Check(which, on_held, SIZE_MAX, 0);
        break;
      case 3: {
        const std::vector<std::uint32_t> rows = run.Rows(on_held);
        if (rows.empty()) break;
        const std::uint32_t index = rows[steps.Next() % rows.size()];
        const std::size_t pos = which.PositionOf(index, run.listing);
        FUZZ_CHECK(pos < which.size() && which.At(pos, run.listing, 0) == index);
        break;
      }
      case 4: {  // another order, as the browser changes it
        const fd::SortOrder order = steps.Order();
        run.held.reset();
        if (run.order.CanReorderTo(order)) {
          run.order.Reorder(order);
        } else {
          run.order = fd::EntryOrder(order);
          run.order.Refill(RootFd, run.listing, run.WantedFn());
        }
        break;
      }
      case 5:  // another filter, or hidden names
        run.held.reset();
        if (steps.Next() & 1) {
          run.show_hidden = !run.show_hidden;
        } else {
          run.filter = steps.Next() % 3;
        }
        run.order.Refill(RootFd, run.listing, run.WantedFn());
        break;
      case 6:
        run.narrow = "aeilnoprstx0123456789_."[steps.Next() % 23];
        run.held = run.order.Kept([&](std::uint32_t i) { return run.Holds(i); });
        break;
      case 7:
        run.Check(which, on_held, 1 + steps.Next() % 40, steps.Next() % 70);
        break;
    }
  }
  run.Check(run.order, false, SIZE_MAX, 0);
  if (run.held) run.Check(*run.held, true, SIZE_MAX, 0);
}

// The browser's rows, "..", the folders and the files, from the reference.
std::vector<std::string> BrowserExpected(fd::SortOrder order, bool hidden, int filter,
                                         const std::string& narrow) {
  std::vector<ts::ReferenceEntry> folders, files;
  for (std::size_t i = 0; i < kOnDisk; ++i) {
    const std::string& name = Names[i];
    if (!hidden && name.front() == '.') continue;
    if (!narrow.empty()) {
      std::string folded;
      for (char c : name) folded += static_cast<char>(ts::ReferenceFold(c));
      if (folded.find(narrow) == std::string::npos) continue;
    }
    if (IsFolder[i]) {
      folders.push_back(Looked[i]);
    } else if (filter == 2 || ts::ReferenceType(name) == (filter == 0 ? "bas" : "txt")) {
      files.push_back(Looked[i]);
    }
  }
  const auto key = static_cast<ts::ReferenceKey>(static_cast<int>(order.key));
  const bool by_date = order.key == fd::SortKey::Date;
  ts::ReferenceSort(folders, by_date ? ts::ReferenceKey::Date : ts::ReferenceKey::Name,
                    order.descending);
  ts::ReferenceSort(files, key, order.descending);
  std::vector<std::string> rows;
  if (narrow.empty()) rows.push_back("..");
  for (const auto& entry : folders) rows.push_back(entry.name);
  for (const auto& entry : files) rows.push_back(entry.name);
  return rows;
}

void CheckBrowser(const fd::FolderBrowser& browser, const std::vector<std::string>& want) {
  FUZZ_CHECK(browser.row_count() == want.size());
  for (std::size_t i = 0; i < want.size(); ++i) FUZZ_CHECK(browser.row(i).name == want[i]);
}

void RunBrowser(Steps& steps) {
  fd::FileDialogRequest request;
  request.kind = fd::DialogKind::Open;
  request.start_folder = Root;
  request.filters = {{"Basic", "*.BAS"}, {"Text", "*.TXT"}, {"All", "*.*"}};
  request.filter_index = 2;
  fd::FolderBrowser browser(request);
  bool hidden = false;
  std::string narrow;
  const fd::ProgressPacing every_block{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
  while (steps.more()) {
    const std::uint8_t op = steps.Next();
    const std::size_t rows = browser.row_count();
    switch (op % 6) {
      case 0: {  // a sort, with the screen drawn at each report; maybe stopped
        const fd::SortOrder before = browser.sort_order(), order = steps.Order();
        const std::size_t top = rows == 0 ? 0 : steps.Next() * rows / 256;
        const int stop_at = steps.Next() % 4;  // 0: never
        int reports = 0;
        auto draw = [&](std::size_t, std::size_t) {
          for (std::size_t i = top; i < top + 64 && i < browser.row_count(); ++i) {
            FUZZ_CHECK(browser.row(i).name.size() <= 255);
            (void)browser.Details(i);
          }
          return stop_at == 0 || ++reports < stop_at;
        };
        const std::size_t selected = rows == 0 ? 0 : steps.Next() % rows;
        const std::string selected_name(browser.row(selected).name);
        const fd::FolderBrowser::RowKey key = browser.KeyOf(selected);
        const bool done = browser.SetSortOrder(order, draw, every_block, top);
        FUZZ_CHECK(browser.sort_order() == (done ? order : before));
        if (rows > 0) FUZZ_CHECK(browser.row(browser.RowOf(key)).name == selected_name);
        break;
      }
      case 1:  // a move, or End
        if (rows > 0) (void)browser.row(op & 0x80 ? rows - 1 : steps.Next() * rows / 256);
        break;
      case 2:
        hidden = !hidden;
        browser.SetShowHidden(hidden);
        break;
      case 3:
        browser.SetFilterIndex(steps.Next() % 3);
        break;
      case 4: {
        static const char* const kTexts[] = {"", "5", "rep", "_b", "long", ".t", "0", "img_0"};
        narrow = kTexts[steps.Next() % 8];
        browser.SetNarrowing(narrow);
        break;
      }
      case 5:
        CheckBrowser(browser, BrowserExpected(browser.sort_order(), hidden,
                                              static_cast<int>(browser.filter_index()), narrow));
        break;
    }
  }
  CheckBrowser(browser, BrowserExpected(browser.sort_order(), hidden,
                                        static_cast<int>(browser.filter_index()), narrow));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Root.empty()) MakeFolder();
  if (size == 0) return 0;
  Steps steps(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    RunOrder(steps);
  } else {
    RunBrowser(steps);
  }
  return 0;
}
