#include "file_dialog/order/entry_order.h"

namespace file_dialog {

EntryOrder::EntryOrder(SortOrder order) {
  if (!order.plain()) order_ = KeyedOrder(order);
}

SortOrder EntryOrder::order() const {
  if (const KeyedOrder* keyed = std::get_if<KeyedOrder>(&order_)) return keyed->order();
  return {};
}

void EntryOrder::Clear(std::size_t capacity) {
  std::visit([&](auto& order) { order.Clear(capacity); }, order_);
}

void EntryOrder::Add(std::uint32_t index, std::string_view name) {
  std::visit([&](auto& order) { order.Add(index, name); }, order_);
}

std::size_t EntryOrder::size() const {
  return std::visit([](const auto& order) { return order.size(); }, order_);
}

bool EntryOrder::ReadDetails(int dir_fd, const FolderListing& listing, std::size_t first,
                             const ProgressReport& progress, ProgressPacing pacing) {
  KeyedOrder* keyed = std::get_if<KeyedOrder>(&order_);
  return keyed == nullptr || keyed->ReadDetails(dir_fd, listing, first, progress, pacing);
}

void EntryOrder::AddLookedUp(std::uint32_t index, std::string_view name,
                             const EntryDetails& entry) {
  if (KeyedOrder* keyed = std::get_if<KeyedOrder>(&order_)) {
    keyed->AddLookedUp(index, name, entry);
  } else {
    Add(index, name);
  }
}

std::vector<std::uint32_t> EntryOrder::RefillKnown(
    const FolderListing& listing, const std::function<bool(std::uint32_t)>& wanted) {
  return std::get<KeyedOrder>(order_).RefillKnown(listing, wanted);
}

std::uint32_t EntryOrder::At(std::size_t pos, const FolderListing& listing, std::size_t min_rows) {
  return std::visit([&](auto& order) { return order.At(pos, listing, min_rows); }, order_);
}

void EntryOrder::SortAll(const FolderListing& listing) {
  std::visit([&](auto& order) { order.SortAll(listing); }, order_);
}

void EntryOrder::Settle(std::size_t first, const FolderListing& listing) {
  std::visit([&](auto& order) { order.Settle(first, listing); }, order_);
}

std::size_t EntryOrder::PositionOf(std::uint32_t index, const FolderListing& listing) {
  return std::visit([&](auto& order) { return order.PositionOf(index, listing); }, order_);
}

bool EntryOrder::CanReorderTo(SortOrder order) const {
  const KeyedOrder* keyed = std::get_if<KeyedOrder>(&order_);
  return keyed != nullptr && keyed->CanReorderTo(order);
}

void EntryOrder::Reorder(SortOrder order) { std::get<KeyedOrder>(order_).Reorder(order); }

void EntryOrder::Refill(int dir_fd, const FolderListing& listing,
                        const std::function<bool(std::uint32_t)>& wanted) {
  if (KeyedOrder* keyed = std::get_if<KeyedOrder>(&order_)) {
    keyed->Refill(dir_fd, listing, wanted);
    return;
  }
  LazyOrder& plain = std::get<LazyOrder>(order_);
  plain.Clear(listing.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    if (wanted(index)) plain.Add(index, listing.name(i));
  }
}

}  // namespace file_dialog
