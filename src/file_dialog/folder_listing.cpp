#include "file_dialog/folder_listing.h"

#include <cstring>

#include "file_dialog/folder_reader.h"

namespace file_dialog {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;

}  // namespace

std::string_view FolderListing::name(std::size_t i) const {
  std::uint32_t ref = refs_[i];
  const char* at = chunks_[ref >> kChunkBits].get() + (ref & (kChunkSize - 1));
  std::size_t length = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8;
  return {at + 2, length};
}

void FolderListing::Clear() {
  chunks_.clear();
  chunk_used_ = kChunkSize;
  refs_.clear();
  folder_.clear();
}

bool FolderListing::Add(std::string_view entry_name, bool is_folder) {
  std::size_t need = entry_name.size() + 2;
  if (chunk_used_ + need > kChunkSize) {
    // A reference holds the chunk in its top bits; past that it would wrap.
    if (chunks_.size() >= kMaxChunks) return false;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    chunk_used_ = 0;
  }
  char* at = chunks_.back().get() + chunk_used_;
  at[0] = static_cast<char>(entry_name.size() & 0xFF);
  at[1] = static_cast<char>(entry_name.size() >> 8);
  std::memcpy(at + 2, entry_name.data(), entry_name.size());
  refs_.push_back(static_cast<std::uint32_t>((chunks_.size() - 1) << kChunkBits | chunk_used_));
  chunk_used_ += need;
  folder_.push_back(is_folder ? 1 : 0);
  return true;
}

bool FolderListing::Append(FolderListing&& piece) {
  if (piece.size() == 0) return true;
  if (chunks_.size() + piece.chunks_.size() > kMaxChunks) return false;
  const auto base = static_cast<std::uint32_t>(chunks_.size()) << kChunkBits;
  for (auto& chunk : piece.chunks_) chunks_.push_back(std::move(chunk));
  refs_.reserve(refs_.size() + piece.refs_.size());
  for (std::uint32_t ref : piece.refs_) refs_.push_back(base + ref);
  folder_.insert(folder_.end(), piece.folder_.begin(), piece.folder_.end());
  // What is left of our own last chunk is given up: new names go after the
  // piece's.
  chunk_used_ = piece.chunk_used_;
  piece.Clear();
  return true;
}

int FolderListing::Read(const std::string& path) {
  FolderReader reader;
  if (int error = reader.Open(path)) return error;
  Clear();
  while (reader.ReadPiece(*this)) {
  }
  if (reader.error() != 0) Clear();
  return reader.error();
}

}  // namespace file_dialog
