#include "testing/gated_folder_source.h"

#include <cerrno>
#include <new>

namespace testing_support {
namespace {

class GatedSource : public file_dialog::FolderSource {
 public:
  GatedSource(std::map<std::string, GatedFolder> folders, std::size_t piece_size)
      : folders_(std::move(folders)), piece_size_(piece_size) {}
  ~GatedSource() override {
    if (!gate_) return;
    std::lock_guard lock(gate_->mutex);
    ++gate_->sources_gone;
    gate_->changed.notify_all();
  }

  int Open(const std::string& path) override {
    auto found = folders_.find(path);
    if (found == folders_.end()) return ENOENT;
    gate_ = found->second.gate;
    entries_ = &found->second.entries;
    out_of_memory_ = found->second.out_of_memory_at_end;
    error_at_end_ = found->second.error_at_end;
    error_ = 0;
    next_ = 0;
    return 0;
  }

  bool ReadPiece(file_dialog::FolderListing& piece) override {
    {
      std::unique_lock lock(gate_->mutex);
      ++gate_->reads_started;
      gate_->changed.notify_all();
      gate_->changed.wait(lock, [&] { return gate_->permits > 0; });
      --gate_->permits;
    }
    if (out_of_memory_ && next_ == entries_->size()) throw std::bad_alloc();
    for (std::size_t i = 0; i < piece_size_ && next_ < entries_->size(); ++i, ++next_) {
      std::string name = (*entries_)[next_];
      const bool folder = !name.empty() && name.back() == '/';
      const bool untyped = !name.empty() && name.back() == '?';
      if (folder || untyped) name.pop_back();
      piece.Add(name, folder, untyped);
    }
    if (next_ == entries_->size() && error_at_end_ != 0) error_ = error_at_end_;
    return out_of_memory_ || next_ < entries_->size();
  }

  int error() const override { return error_; }

 private:
  std::map<std::string, GatedFolder> folders_;
  std::shared_ptr<FolderGate> gate_;
  std::size_t piece_size_;
  const std::vector<std::string>* entries_ = nullptr;
  std::size_t next_ = 0;
  bool out_of_memory_ = false;
  int error_at_end_ = 0, error_ = 0;
};

}  // namespace

void FolderGate::Allow(int pieces) {
  std::lock_guard lock(mutex);
  permits += pieces;
  changed.notify_all();
}

bool FolderGate::WaitForReads(int count, std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, deadline, [&] { return reads_started >= count; });
}

bool FolderGate::WaitForSourcesGone(int count, std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, deadline, [&] { return sources_gone >= count; });
}

std::unique_ptr<file_dialog::FolderSource> GatedFolderSource(
    std::map<std::string, GatedFolder> folders, std::size_t piece_size) {
  return std::make_unique<GatedSource>(std::move(folders), piece_size);
}

}  // namespace testing_support
