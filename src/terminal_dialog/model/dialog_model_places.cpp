// The model's ways about the list beyond moving in it: the order, the
// filter line, the wheel, back and forward, the drop-downs and new folders.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "file_dialog/rules/home_folder.h"
#include "file_dialog/rules/new_folder.h"
#include "file_dialog/rules/path_checks.h"
#include "file_dialog/rules/user_places.h"
#include "terminal_dialog/model/dialog_model.h"
#include "text/name_display.h"

namespace terminal_dialog {
namespace {

using file_dialog::SubmitOutcome;

std::string Shown(std::string_view bytes) { return text::DisplayName(bytes).text; }

// "/home/ann/" gives "ann", "/" gives "/".
std::string_view LastFolder(std::string_view folder) {
  if (folder.size() <= 1) return folder;
  folder.remove_suffix(1);
  return folder.substr(folder.rfind('/') + 1);
}

std::string PlaceLine(const file_dialog::LookInPlace& place) {
  using Kind = file_dialog::LookInPlace::Kind;
  switch (place.kind) {
    case Kind::Parent:
    case Kind::Shown:
      return std::string(2 * place.depth, ' ') + Shown(LastFolder(place.folder));
    case Kind::Home:
      return "Home: " + Shown(place.folder);
    case Kind::User:
      return Shown(place.label);
    case Kind::Start:
      return "Started in: " + Shown(place.folder);
    case Kind::Earlier:
      return "Chosen before: " + Shown(place.folder);
  }
  return {};
}

}  // namespace

void DialogModel::Reselect(const file_dialog::FolderBrowser::RowKey& key) {
  const bool was_placed = placed_;
  const std::size_t row = key.group == 0 ? 0 : browser_.RowOf(key);
  KeepInside();
  if (was_placed) {
    Select(row);
  } else {
    selected_ = std::min(row, browser_.row_count() == 0 ? 0 : browser_.row_count() - 1);
  }
}

bool DialogModel::SortBy(file_dialog::SortKey key, const file_dialog::ProgressReport& progress) {
  file_dialog::SortOrder order{key, false};
  const file_dialog::SortOrder now = browser_.sort_order();
  if (now.key == key) order.descending = !now.descending;
  const file_dialog::FolderBrowser::RowKey selected = browser_.KeyOf(selected_);
  if (!browser_.SetSortOrder(order, progress, {}, top_)) return false;
  Reselect(selected);
  return true;
}

void DialogModel::SortLater(file_dialog::SortKey key, std::function<void(bool)> then) {
  file_dialog::SortOrder order{key, false};
  const auto pending = browser_.sorting();
  const file_dialog::SortOrder now = pending ? pending->order : browser_.sort_order();
  if (now.key == key) order.descending = !now.descending;
  auto selected = std::make_shared<file_dialog::FolderBrowser::RowKey>();
  browser_.SortElsewhere(
      order, [this, selected] { *selected = browser_.KeyOf(selected_); },
      [this, selected, then = std::move(then)](bool sorted) {
        if (sorted) Reselect(*selected);
        if (then) then(sorted);
      });
}

void DialogModel::StartFilter() {
  filtering_ = true;
  filter_.SetText(browser_.narrowing(), false);
}

void DialogModel::FilterChanged() {
  browser_.SetNarrowing(filter_.text());
  Unplaced();
}

void DialogModel::KeepFilter() {
  filtering_ = false;
  focus_ = Focus::List;
}

void DialogModel::EndFilter() {
  filtering_ = false;
  filter_.Clear();
  const file_dialog::FolderBrowser::RowKey selected = browser_.KeyOf(selected_);
  browser_.SetNarrowing("");
  Reselect(selected);
}

void DialogModel::Visited() {
  history_.Visit(browser_.folder());
  // Another folder shows all of itself.
  if (browser_.narrowing().empty()) {
    filtering_ = false;
    filter_.Clear();
  }
}

bool DialogModel::ShowFolder(const std::string& folder) {
  const SubmitOutcome outcome = Placed(browser_.Submit(folder));
  if (outcome.kind == SubmitOutcome::Kind::Refused) message_ = outcome.message;
  return outcome.kind == SubmitOutcome::Kind::FolderOpened;
}

bool DialogModel::Back() {
  return history_.Back([this](const std::string& folder) { return ShowFolder(folder); });
}

bool DialogModel::Forward() {
  return history_.Forward([this](const std::string& folder) { return ShowFolder(folder); });
}

bool DialogModel::UpFolder() { return GoUp(); }

void DialogModel::OpenTypes() {
  Choice choice;
  choice.what = Choice::For::Types;
  for (const file_dialog::FileFilter& filter_type : browser_.request().filters) {
    choice.lines.push_back(Shown(filter_type.label));
  }
  if (choice.lines.empty()) return;
  choice.selected = choice.marked = browser_.filter_index();
  Overlay box = Overlay::Of(Overlay::Kind::Choice, {});
  box.choice = std::move(choice);
  ShowBox(std::move(box));
}

void DialogModel::OpenPlaces() {
  const std::string home = home_.value_or("");
  // Read elsewhere: the list fills in as they are found.
  user_places_.Start(browser_.look_ups(),
                     file_dialog::ConfigFolder(std::getenv("XDG_CONFIG_HOME"), home), home,
                     [this] { PlacesFound(); });
  Overlay box = Overlay::Of(Overlay::Kind::Choice, {});
  box.choice = PlacesChoice();
  ShowBox(std::move(box));
}

Choice DialogModel::PlacesChoice() const {
  Choice choice;
  choice.what = Choice::For::Folders;
  for (const file_dialog::LookInPlace& place : file_dialog::LookInPlaces(
           browser_.folder(), home_.value_or(""), user_places_.found(), start_folder_, earlier_)) {
    if (place.kind == file_dialog::LookInPlace::Kind::Shown) {
      choice.selected = choice.marked = choice.lines.size();
    }
    choice.lines.push_back(PlaceLine(place));
    choice.folders.push_back(place.folder);
  }
  return choice;
}

void DialogModel::PlacesFound() {
  if (overlay_.kind != Overlay::Kind::Choice || overlay_.choice.what != Choice::For::Folders)
    return;
  const Choice& was = overlay_.choice;
  const std::string selected = was.selected < was.folders.size() ? was.folders[was.selected] : "";
  Choice now = PlacesChoice();
  // The line chosen stays chosen as others come in.
  const auto at = std::find(now.folders.begin(), now.folders.end(), selected);
  if (at != now.folders.end()) now.selected = static_cast<std::size_t>(at - now.folders.begin());
  overlay_.choice = std::move(now);
}

SubmitOutcome DialogModel::Choose() {
  const Choice choice = overlay_.choice;
  CloseOverlay();
  if (choice.selected >= choice.lines.size()) return {};
  if (choice.what == Choice::For::Types) {
    // The type shown, chosen again, ends a typed filter.
    if (choice.selected != browser_.filter_index() || browser_.typed_filter()) {
      SetFilterIndex(choice.selected);
    }
    return {};
  }
  const std::string& folder = choice.folders[choice.selected];
  if (folder == browser_.folder()) return {};
  return Placed(browser_.Submit(folder));
}

void DialogModel::StartNewFolder() {
  input_.SetText("", false);
  ShowBox(Overlay::Of(Overlay::Kind::Input, "New folder in " + Shown(browser_.folder()) + ":"));
}

SubmitOutcome DialogModel::MakeFolder() {
  // Its checks and mkdir go to the disk, on a thread of its own.
  auto made = std::make_shared<file_dialog::NewFolder>();
  const std::string folder = browser_.folder();
  file_dialog::LookUps::Ticket ticket = browser_.look_ups().Post(
      folder, file_dialog::LookUps::Kind::LookUp,
      [made, folder, name = input_.text(), limit = browser_.request().path_limit](
          const file_dialog::LookUps::Stop&, unsigned) {
        *made = file_dialog::MakeNewFolder(folder, name, limit);
      },
      [this, made, folder](int error) {
        EndAwaited();
        if (error != 0) {
          made->message =
              Shown(folder) + " could not be looked up: " + file_dialog::ErrorReason(error) + ".";
        }
        MadeFolder(*made);
      });
  Awaits(std::move(ticket), folder + input_.text());
  return {};
}

void DialogModel::MadeFolder(const file_dialog::NewFolder& made) {
  Overlay* const asked = NewFolderBox();
  if (!made.made()) {
    // The line stays, with the reason, so the name can be put right.
    if (asked == nullptr) {
      message_ = made.message;
      return;
    }
    asked->text = made.message;
    input_.SetText(input_.text(), true);
    return;
  }
  // Under F1's list it goes with it, not after.
  if (asked == &overlay_) {
    CloseOverlay();
  } else if (asked != nullptr) {
    covered_.reset();
  }
  const SubmitOutcome placed = Placed(browser_.Submit(made.path));
  if (answered_) answered_(placed, false);
}

}  // namespace terminal_dialog
