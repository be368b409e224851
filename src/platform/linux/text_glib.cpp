/*
 * Recognises project file names, repairs text into valid UTF-8 and converts to and from Base64.
 * The name test passes its input through the UTF-8 repair first, because GLib's case folding
 * requires valid text.
 */
#include <glib.h>

#include "platform/linux/gobject_ptr.h"
#include "platform/text.h"

namespace quillary::platform {

bool is_project_file_name(std::string_view name) {
  const std::string valid = to_valid_utf8(name);
  gtk::GCharPtr lower(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())));
  const std::string_view folded(lower.get());
  return folded.size() >= 4 && folded.substr(folded.size() - 4) == ".qlp";
}

std::string to_valid_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Sequence length from the lead byte; 0 marks a continuation byte or an impossible lead.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    bool good = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; good && k < len; ++k) good = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
    // Leads 0xC0 and 0xC1 could only encode ASCII in overlong form.
    if (good && len == 2) good = c >= 0xc2;
    if (good && len == 3) {
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      // Rejects overlong forms after 0xE0 and surrogates after 0xED.
      good = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);
    }
    if (good && len == 4) {
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      // Rejects overlong forms after 0xF0 and values above U+10FFFF.
      good = c <= 0xf4 && !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
    }
    if (good) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      // Only one byte is skipped, so E2 82 41 gives two U+FFFD and then A.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::string base64_encode(std::string_view bytes) {
  gtk::GCharPtr text(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
  return text.get();
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  // One leftover character carries 6 bits, too few for a byte. Missing padding is accepted: QUI
  // becomes QUI= and decodes to AB.
  if (text.size() - end > 2 || end % 4 == 1) return std::nullopt;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '/') return std::nullopt;
  }
  // GLib's decoder drops a last group without its padding: complete it first.
  std::string padded(text.substr(0, end));
  while (padded.size() % 4 != 0) padded += '=';
  if (padded.empty()) return std::string();
  gsize length = 0;
  std::unique_ptr<guchar, gtk::GFreeDeleter> decoded(g_base64_decode(padded.c_str(), &length));
  return std::string(reinterpret_cast<const char*>(decoded.get()), length);
}

}  // namespace quillary::platform
