// One running instance per user session; a later launch hands its command line
// and working folder to the running one and ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace quillary::platform {

struct HandOver {
  std::vector<std::string> arguments;  // the later launch's command line, program path first
  std::string working_directory;
};

/// Held by the first instance for as long as it runs: the lock and the listener.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
};

struct InstanceClaim {
  bool first = true;                     // false: handed over, this process should end with 0
  std::unique_ptr<InstanceGuard> guard;  // set for the first instance
};

/// Claim the instance named after `identifier`. When another instance answers,
/// hand `arguments` and the current folder over and return first = false. When
/// the lock is held but nobody answers, start as a normal instance (no guard).
/// `on_handover` runs on the main thread for every later launch.
InstanceClaim claim_single_instance(const std::string& identifier, const std::vector<std::string>& arguments,
                                    std::function<void(HandOver)> on_handover);

/// The largest hand-over message accepted (the frame, length prefix included).
inline constexpr std::size_t kMaxHandOverBytes = 1024 * 1024;

/// The hand-over on the wire: a 4-byte big-endian length of the rest, then a
/// 4-byte count of strings, then each string as a 4-byte length and its bytes:
/// the working folder first, then the arguments. Any byte may appear in a string.
std::string encode_handover(const HandOver& handover);

/// The hand-over in `payload` (the frame without its leading length), or none
/// when it is malformed or larger than kMaxHandOverBytes.
std::optional<HandOver> decode_handover(const std::string& payload);

/// Each argument after the program path that names a project (ends in ".qlp" in
/// any letter case) and is relative is made absolute against the working folder
/// the launch came from; a running instance has a working folder of its own.
void resolve_project_arguments(HandOver& handover);

}  // namespace quillary::platform
