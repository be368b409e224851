// Small helpers the services share for reading a call's arguments.
#pragma once

#include <string>

#include "shell/call.h"

namespace quillary::services {

/// The string argument `name`, or the standard refusal naming the argument.
inline platform::Result<std::string> required_string(const shell::Json& args, const std::string& operation,
                                                     const char* name) {
  if (args.is_object() && args.contains(name) && args[name].is_string()) return args[name].get<std::string>();
  return platform::host_error("invalid args `" + std::string(name) + "` for command `" + operation +
                              "`: expected a string");
}

}  // namespace quillary::services
