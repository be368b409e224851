/*
 * Finds a path in the perfect-hash table and decompresses its brotli stream. The path is first
 * rebuilt into key form and hashed into three values: one selects a displacement, which combines
 * the other two into an entry index. Comparing the stored path then tells a hit from a miss. The
 * asset packer places entries with the same phf_hash and phf_slot, so a change to either requires
 * the table to be generated again.
 */
#include "embedded_asset_table.h"

#include <brotli/decode.h>

#include <memory>

namespace quillary::context {
namespace {

std::uint64_t mix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

PhfHashes phf_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ mix64(seed);
  for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ULL;
  const std::uint64_t a = mix64(h);
  const std::uint64_t b = mix64(a ^ seed);
  return PhfHashes{static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
}

std::size_t phf_slot(const PhfHashes& h, const Displacement& d, std::size_t entry_count) {
  const std::uint32_t index = d.d2 + h.f1 * d.d1 + h.f2;  // wraps on purpose
  return index % entry_count;
}

const EmbeddedFile* EmbeddedAssetTable::find(std::string_view key) const {
  // The default table has null arrays and zero counts; leaving here avoids a remainder by zero.
  if (entry_count == 0 || displacement_count == 0) return nullptr;
  const PhfHashes h = phf_hash(key, seed);
  const Displacement& d = displacements[h.g % displacement_count];
  const EmbeddedFile& entry = entries[phf_slot(h, d, entry_count)];
  return entry.path == key ? &entry : nullptr;
}

std::optional<std::string> EmbeddedAssetTable::get(std::string_view path) const {
  const EmbeddedFile* file = find(asset_key(path));
  if (!file) return std::nullopt;
  return brotli_decompress(file->stored, file->stored_size);
}

// Empty components vanish, so "assets//app.js/" becomes "/assets/app.js", while "." and ".." stay
// as ordinary names. A path without components gives "/".
std::string asset_key(std::string_view path) {
  std::string key;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) {
      key += '/';
      key.append(path.substr(i, j - i));
    }
    i = j + 1;
  }
  return key.empty() ? "/" : key;
}

std::optional<std::string> brotli_decompress(const unsigned char* data, std::size_t size) {
  struct DecoderFree {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
  };
  // Owned, so a failed allocation of the output does not leak the decoder.
  std::unique_ptr<BrotliDecoderState, DecoderFree> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  BrotliDecoderState* state = decoder.get();
  std::string out;
  out.reserve(size);  // the stored size is the initial capacity
  std::size_t available_in = size;
  const std::uint8_t* next_in = data;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  unsigned char buffer[64 * 1024];
  // Each pass hands the decoder an empty 64 KiB buffer and appends just the part it filled, so the
  // served size need not be known beforehand.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
  }
  // All input was supplied at the start, so a request for more input means a truncated stream and
  // counts as failure.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace quillary::context
