// Folders and process facts the host needs from the system.
#pragma once

#include <string>

#include "platform/result.h"

namespace quillary::platform {

std::string user_data_dir();    // $XDG_DATA_HOME or ~/.local/share
std::string user_cache_dir();   // $XDG_CACHE_HOME or ~/.cache
Result<std::string> downloads_dir();
std::string current_dir();      // "" when it cannot be read or is not UTF-8
/// The system's description of an errno value.
std::string system_error_text(int error_number);

}  // namespace quillary::platform
