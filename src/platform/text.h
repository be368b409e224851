// Text rules the host applies in more than one place: which names are project
// files, how bytes become valid UTF-8, and the base64 form bytes take on the bridge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillary::platform {

/// True when the Unicode lower-case form of `name` ends in ".qlp" (".QLP" and
/// ".Qlp" count; "x.qlp.txt" and "xqlp" do not). Bytes that are not UTF-8 are
/// read as replacement characters, so every name gets an answer.
bool is_project_file_name(std::string_view name);

/// `bytes` with every sequence that is not UTF-8 replaced by U+FFFD, one for each
/// byte that cannot start a valid sequence. Zero bytes are kept.
std::string to_valid_utf8(std::string_view bytes);

/// Standard base64 with padding.
std::string base64_encode(std::string_view bytes);

/// The bytes of standard base64 text (padding optional), or none when the text
/// holds anything else, so no call decodes to bytes the page never sent.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace quillary::platform
