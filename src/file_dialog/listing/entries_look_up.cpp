#include "file_dialog/listing/entries_look_up.h"

#include <algorithm>
#include <atomic>

namespace file_dialog {
namespace {

// Small, so that even a few hundred entries on a slow disk go out on
// many threads at once.
constexpr std::size_t kBlock = 16;

}  // namespace

struct EntriesLookUp::Work {
  std::shared_ptr<const FolderHandle> folder;
  std::string names;
  std::vector<std::uint32_t> starts;  // where each name begins in names; one more at the end
  std::vector<std::uint32_t> indices;
  std::vector<EntryDetails> found;
  std::atomic<std::size_t> next{0}, done{0};

  std::string_view Name(std::size_t i) const {
    return std::string_view(names).substr(starts[i], starts[i + 1] - starts[i]);
  }

  void Run(const LookUps::Stop& stop) {
    const std::size_t total = indices.size();
    for (;;) {
      const std::size_t begin = next.fetch_add(kBlock);
      if (begin >= total) return;
      const std::size_t end = std::min(total, begin + kBlock);
      for (std::size_t i = begin; i < end; ++i) {
        if (stop.load(std::memory_order_relaxed)) return;
        found[i] = LookUpEntry(folder->fd, Name(i));
        // Counted one by one: on a slow disk a block takes seconds.
        done.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
};

EntriesLookUp::EntriesLookUp(LookUps& look_ups, const std::string& where,
                             std::shared_ptr<const FolderHandle> folder,
                             const FolderListing& listing, std::vector<std::uint32_t> indices,
                             Then then)
    : work_(std::make_shared<Work>()) {
  Work& work = *work_;
  work.folder = std::move(folder);
  work.starts.reserve(indices.size() + 1);
  for (const std::uint32_t index : indices) {
    work.starts.push_back(static_cast<std::uint32_t>(work.names.size()));
    work.names += listing.name(index);
  }
  work.starts.push_back(static_cast<std::uint32_t>(work.names.size()));
  work.indices = std::move(indices);
  work.found.resize(work.indices.size());
  const std::size_t blocks = (work.indices.size() + kBlock - 1) / kBlock;
  const auto copies = static_cast<unsigned>(std::min<std::size_t>(LookUps::kLookUpThreads, blocks));
  ticket_ = look_ups.Post(
      where, LookUps::Kind::LookUp,
      [work = work_](const LookUps::Stop& stop, unsigned) {
        if (work->folder) work->Run(stop);
      },
      [work = work_, then = std::move(then)](int error) {
        then(work->indices, work->found, error);
      },
      copies);
}

std::size_t EntriesLookUp::done() const {
  return work_ ? work_->done.load(std::memory_order_relaxed) : 0;
}

std::size_t EntriesLookUp::total() const { return work_ ? work_->indices.size() : 0; }

}  // namespace file_dialog
