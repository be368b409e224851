// Build tool: compresses every file of the built user interface with brotli and
// writes the C++ source of the embedded-file table (a perfect-hash map) together
// with the SHA-256 hash sources of the scripts.
//
//   asset_packer <built interface folder> <output .cpp>
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "embedded_asset_table.h"
#include "platform/linux/gobject_ptr.h"

namespace fs = std::filesystem;
using quillary::context::Displacement;
using quillary::context::phf_hash;
using quillary::context::phf_slot;

namespace {

struct Packed {
  std::string path;
  std::string served;
  std::string stored;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string compress(const std::string& data) {
  std::size_t out_size = BrotliEncoderMaxCompressedSize(data.size());
  if (out_size == 0) out_size = data.size() + 1024;
  std::string out(out_size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &out_size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(out_size);
  return out;
}

std::string csp_hash_source(const std::string& data) {
  quillary::platform::gtk::CPtr<GChecksum, g_checksum_free> sum(g_checksum_new(G_CHECKSUM_SHA256));
  g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(data.data()), data.size());
  guint8 digest[32];
  gsize len = sizeof digest;
  g_checksum_get_digest(sum.get(), digest, &len);
  quillary::platform::gtk::GCharPtr b64(g_base64_encode(digest, len));
  return std::string("'sha256-") + b64.get() + "'";
}

// Find displacements so every key lands in its own slot (hash, displace and compress).
bool build_phf(const std::vector<Packed>& files, std::uint64_t seed, std::vector<Displacement>& disps,
               std::vector<std::size_t>& slot_of) {
  const std::size_t n = files.size();
  const std::size_t buckets = std::max<std::size_t>(1, (n + 4) / 5);
  std::vector<std::vector<std::size_t>> bucket_keys(buckets);
  std::vector<quillary::context::PhfHashes> hashes;
  for (std::size_t i = 0; i < n; ++i) {
    hashes.push_back(phf_hash(files[i].path, seed));
    bucket_keys[hashes[i].g % buckets].push_back(i);
  }
  std::vector<std::size_t> order(buckets);
  for (std::size_t b = 0; b < buckets; ++b) order[b] = b;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return bucket_keys[a].size() > bucket_keys[b].size(); });
  disps.assign(buckets, Displacement{0, 0});
  slot_of.assign(n, 0);
  std::vector<bool> taken(n, false);
  for (std::size_t b : order) {
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        std::vector<std::size_t> slots;
        bool clash = false;
        for (std::size_t k : bucket_keys[b]) {
          const std::size_t s = phf_slot(hashes[k], Displacement{d1, d2}, n);
          if (taken[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) {
            clash = true;
            break;
          }
          slots.push_back(s);
        }
        if (clash) continue;
        for (std::size_t j = 0; j < slots.size(); ++j) {
          taken[slots[j]] = true;
          slot_of[bucket_keys[b][j]] = slots[j];
        }
        disps[b] = Displacement{d1, d2};
        placed = true;
      }
    }
    if (!placed) return false;
  }
  return true;
}

void write_bytes(std::ostream& out, const std::string& name, const std::string& bytes) {
  out << "alignas(16) const unsigned char " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n  ";
    out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  if (bytes.empty()) out << "0";
  out << "\n};\n";
}

std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: asset_packer <built interface folder> <output .cpp>\n";
    return 2;
  }
  try {
    const fs::path root = argv[1];
    std::vector<Packed> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      Packed p;
      p.path = "/" + fs::relative(entry.path(), root).generic_string();
      p.served = read_file(entry.path());
      p.stored = compress(p.served);
      files.push_back(std::move(p));
    }
    if (files.empty()) throw std::runtime_error("no files in " + root.string());
    std::sort(files.begin(), files.end(), [](const Packed& a, const Packed& b) { return a.path < b.path; });

    std::uint64_t seed = 0x5155494c4c415259ULL;  // any seed that places every key
    std::vector<Displacement> disps;
    std::vector<std::size_t> slot_of;
    while (!build_phf(files, seed, disps, slot_of)) ++seed;

    std::ostringstream out;
    out << "// Generated by asset_packer from the built user interface. Do not edit.\n"
        << "#include \"embedded_asset_table.h\"\n\nnamespace quillary::context {\nnamespace {\n\n";
    for (std::size_t i = 0; i < files.size(); ++i) write_bytes(out, "k_file_" + std::to_string(i), files[i].stored);
    std::vector<std::size_t> at_slot(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) at_slot[slot_of[i]] = i;
    out << "\nconst EmbeddedFile k_entries[] = {\n";
    for (std::size_t s = 0; s < files.size(); ++s) {
      const std::size_t i = at_slot[s];
      out << "  {" << quoted(files[i].path) << ", k_file_" << i << ", " << files[i].stored.size() << "},  // "
          << files[i].served.size() << " bytes served\n";
    }
    out << "};\n\nconst Displacement k_displacements[] = {\n";
    for (const auto& d : disps) out << "  {" << d.d1 << "u, " << d.d2 << "u},\n";
    out << "};\n\n}  // namespace\n\nconst EmbeddedAssets& embedded_assets() {\n"
        << "  static const EmbeddedAssets assets{\n"
        << "      EmbeddedAssetTable{k_displacements, " << disps.size() << ", k_entries, " << files.size() << ", "
        << seed << "ULL},\n      {\n";
    for (const auto& f : files)
      if (f.path.size() > 3 && f.path.compare(f.path.size() - 3, 3, ".js") == 0)
        out << "          ScriptDigest{\"script\", \"" << csp_hash_source(f.served) << "\"},  // " << f.path << "\n";
    out << "      },\n      EmbeddedAssetTable{nullptr, 0, nullptr, 0, 0x70616765ULL},\n  };\n"
        << "  return assets;\n}\n\n}  // namespace quillary::context\n";

    const std::string text = out.str();
    // Rewrite only on change so an unchanged interface does not recompile the table.
    if (fs::exists(argv[2]) && read_file(argv[2]) == text) return 0;
    std::ofstream(argv[2], std::ios::binary) << text;
    std::cerr << "asset_packer: " << files.size() << " files\n";
  } catch (const std::exception& e) {
    std::cerr << "asset_packer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
