#include "file_dialog/listing/folder_listing.h"

#include <cstring>

#include "file_dialog/listing/folder_reader.h"

namespace file_dialog {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;

}  // namespace

const unsigned char* FolderListing::Header(std::size_t i) const {
  const std::uint32_t ref = ref_blocks_[i >> kRefBlockBits][i & (kRefBlock - 1)];
  return reinterpret_cast<const unsigned char*>(chunks_[ref >> kChunkBits].get()) +
         (ref & (kChunkSize - 1));
}

std::string_view FolderListing::name(std::size_t i) const {
  const unsigned char* at = Header(i);
  const std::size_t length =
      at[0] | std::size_t{static_cast<unsigned char>(at[1] & ~(kFolderBit | kUnknownBit))} << 8;
  return {reinterpret_cast<const char*>(at + 2), length};
}

void FolderListing::Clear() {
  chunks_.clear();
  chunk_used_ = kChunkSize;
  ref_blocks_.clear();
  size_ = 0;
}

void FolderListing::PushRef(std::uint32_t ref) {
  if (size_ % kRefBlock == 0) {
    ref_blocks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kRefBlock));
  }
  ref_blocks_.back()[size_ % kRefBlock] = ref;
  ++size_;
}

void FolderListing::SetKind(std::size_t i, bool is_folder) {
  auto* at = const_cast<unsigned char*>(Header(i));
  at[1] = static_cast<unsigned char>((at[1] & ~(kFolderBit | kUnknownBit)) |
                                     (is_folder ? kFolderBit : 0));
}

bool FolderListing::Add(std::string_view entry_name, bool is_folder, bool kind_unknown) {
  if (entry_name.size() > kMaxName) return false;
  std::size_t need = entry_name.size() + 2;
  if (chunk_used_ + need > kChunkSize) {
    // A reference holds the chunk in its top bits; past that it would wrap.
    if (chunks_.size() >= kMaxChunks) return false;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    chunk_used_ = 0;
  }
  char* at = chunks_.back().get() + chunk_used_;
  at[0] = static_cast<char>(entry_name.size() & 0xFF);
  at[1] = static_cast<char>(entry_name.size() >> 8 | (is_folder ? kFolderBit : 0) |
                            (kind_unknown ? kUnknownBit : 0));
  std::memcpy(at + 2, entry_name.data(), entry_name.size());
  PushRef(static_cast<std::uint32_t>((chunks_.size() - 1) << kChunkBits | chunk_used_));
  chunk_used_ += need;
  return true;
}

bool FolderListing::Append(FolderListing&& piece) {
  if (piece.size() == 0) return true;
  if (chunks_.size() + piece.chunks_.size() > kMaxChunks) return false;
  const auto base = static_cast<std::uint32_t>(chunks_.size()) << kChunkBits;
  for (auto& chunk : piece.chunks_) chunks_.push_back(std::move(chunk));
  for (std::size_t i = 0; i < piece.size_; ++i) {
    PushRef(base + piece.ref_blocks_[i >> kRefBlockBits][i & (kRefBlock - 1)]);
  }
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
