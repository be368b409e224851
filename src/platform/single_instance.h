// One running instance per user session; a later launch hands its command line
// and working folder to the running one and ends.
#pragma once

#include <functional>
#include <memory>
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

}  // namespace quillary::platform
