// The user-interface files compiled into the program: brotli streams in a
// perfect-hash table generated at build time (see asset_packer.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::context {

struct EmbeddedFile {
  std::string_view path;        // "/index.html", "/assets/…"
  const unsigned char* stored;  // brotli stream
  std::size_t stored_size;
};

struct Displacement {
  std::uint32_t d1, d2;
};

/// A content-security-policy hash source of one script ("'sha256-…'").
struct ScriptDigest {
  std::string_view kind;    // "script"
  std::string_view source;  // 53 characters
};

/// A perfect-hash map from path to stored bytes: one hash picks the one slot a
/// key can stand in, one comparison confirms it.
struct EmbeddedAssetTable {
  const Displacement* displacements = nullptr;
  std::size_t displacement_count = 0;
  const EmbeddedFile* entries = nullptr;
  std::size_t entry_count = 0;
  std::uint64_t seed = 0;

  /// The entry stored under exactly this key, or none.
  const EmbeddedFile* find(std::string_view key) const;
  /// The served (decompressed) bytes of a path, or none when it is not in the
  /// table or its stream does not decode.
  std::optional<std::string> get(std::string_view path) const;
};

/// The record start-up fills and the application context keeps.
struct EmbeddedAssets {
  EmbeddedAssetTable files;
  std::vector<ScriptDigest> script_digests;
  EmbeddedAssetTable page_digests;  // always empty: no content-security policy is configured
};

/// The three hash values of a key under a seed, shared by the generator and the lookup.
struct PhfHashes {
  std::uint32_t g, f1, f2;
};
PhfHashes phf_hash(std::string_view key, std::uint64_t seed);
std::size_t phf_slot(const PhfHashes& h, const Displacement& d, std::size_t entry_count);

/// Rebuild the lookup key from a path's components: a leading "/", the non-empty
/// components joined with "/".
std::string asset_key(std::string_view path);

/// Decompress one brotli stream; none when it is corrupt.
std::optional<std::string> brotli_decompress(const unsigned char* data, std::size_t size);

/// The table compiled into this program (generated file).
const EmbeddedAssets& embedded_assets();

}  // namespace quillary::context
