#include "file_dialog/listing/name_narrowing.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "file_dialog/listing/parallel_blocks.h"
#include "text/ascii_case.h"

namespace file_dialog {
namespace {

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = text::FoldAscii(c);
  return folded;
}

constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;

// What a byte is ORed with so that both cases of a letter give the small one.
constexpr unsigned char CaseBit(unsigned char folded) {
  return folded >= 'a' && folded <= 'z' ? 0x20 : 0;
}

bool MatchesAt(const unsigned char* at, std::string_view folded) {
  for (std::size_t k = 0; k < folded.size(); ++k) {
    auto want = static_cast<unsigned char>(folded[k]);
    if ((at[k] | CaseBit(want)) != want) return false;
  }
  return true;
}

// Blocks of whole 64-bit words, so that no two threads write one word.
constexpr std::size_t kWordsPerBlock = 256;

}  // namespace

bool HoldsIgnoringCase(std::string_view name, std::string_view folded) {
  if (folded.empty()) return true;
  if (folded.size() > name.size()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const auto first = static_cast<unsigned char>(folded.front());
  const std::size_t starts = name.size() - folded.size() + 1;
  // Eight places at a time: a byte of x is zero where the first letter is.
  const std::uint64_t want = kOnes * first, case_bit = kOnes * CaseBit(first);
  std::size_t i = 0;
  for (; i + 8 <= starts; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    std::uint64_t x = (word | case_bit) ^ want;
    // Marks every zero byte, and at most some just above one: each is checked.
    for (std::uint64_t marks = (x - kOnes) & ~x & kHighs; marks != 0; marks &= marks - 1) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      if (MatchesAt(bytes + at, folded)) return true;
    }
  }
  for (; i < starts; ++i) {
    if (MatchesAt(bytes + i, folded)) return true;
  }
  return false;
}

void NameNarrowing::Reset(std::size_t count) {
  entries_ = count;
  text_.clear();
  levels_.clear();
}

void NameNarrowing::SetText(std::string_view text, const FolderListing& listing) {
  text_ = text;
  std::string folded = Folded(text);
  // Back to the deepest result whose text the new one holds.
  while (!levels_.empty() && folded.find(levels_.back().folded) == std::string::npos) {
    levels_.pop_back();
  }
  if (folded.empty() || (!levels_.empty() && levels_.back().folded == folded)) return;
  Level next = Narrow(levels_.empty() ? nullptr : &levels_.back(), std::move(folded), listing);
  // The oldest results are the biggest; past the limit they go, and a
  // Backspace that far scans the folder again.
  if (levels_.size() == kKeptLevels) levels_.erase(levels_.begin());
  levels_.push_back(std::move(next));
}

void NameNarrowing::Extend(const FolderListing& listing) {
  const std::size_t before = entries_;
  entries_ = std::max(entries_, listing.size());
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    Level& level = levels_[l];
    level.bits.resize((entries_ + 63) / 64, 0);
    for (std::size_t index = before; index < entries_; ++index) {
      const bool candidate = l == 0 || (levels_[l - 1].bits[index / 64] >> (index % 64) & 1) != 0;
      if (candidate && HoldsIgnoringCase(listing.name(index), level.folded)) {
        level.bits[index / 64] |= std::uint64_t{1} << (index % 64);
        ++level.count;
      }
    }
  }
}

NameNarrowing::Level NameNarrowing::Narrow(const Level* from, std::string folded,
                                           const FolderListing& listing) const {
  Level level;
  level.folded = std::move(folded);
  std::size_t words = (entries_ + 63) / 64;
  level.bits.assign(words, 0);
  std::atomic<std::size_t> count{0};
  auto scan = [&](std::size_t begin, std::size_t end) {
    std::size_t found = 0;
    for (std::size_t w = begin; w < end; ++w) {
      std::uint64_t candidates = from != nullptr ? from->bits[w] : ~std::uint64_t{0};
      std::uint64_t hits = 0;
      while (candidates != 0) {
        std::size_t bit = static_cast<std::size_t>(std::countr_zero(candidates));
        candidates &= candidates - 1;
        std::size_t index = w * 64 + bit;
        if (index >= entries_) break;
        if (HoldsIgnoringCase(listing.name(index), level.folded)) hits |= std::uint64_t{1} << bit;
      }
      level.bits[w] = hits;
      found += static_cast<std::size_t>(std::popcount(hits));
    }
    count.fetch_add(found, std::memory_order_relaxed);
  };
  ForEachBlock(words, kWordsPerBlock, scan);
  level.count = count.load();
  return level;
}

}  // namespace file_dialog
