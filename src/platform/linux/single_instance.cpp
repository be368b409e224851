// Placeholder until the hand-over lands: every launch runs as the first instance.
#include "platform/single_instance.h"

namespace quillary::platform {

InstanceClaim claim_single_instance(const std::string&, const std::vector<std::string>&,
                                    std::function<void(HandOver)>) {
  return InstanceClaim{true, nullptr};
}

}  // namespace quillary::platform
