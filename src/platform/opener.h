// Handing a web address or a file to the system's default handler.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/result.h"

namespace quillary::platform {

/// Main thread only; `done` runs on the main thread once the system has taken
/// the request or refused it.
class Opener {
 public:
  using Done = std::function<void(Status)>;
  virtual ~Opener() = default;
  virtual void open_url(const std::string& url, Done done) = 0;
  virtual void open_path(const std::string& path, Done done) = 0;
};

/// The system's opener. In test builds with QUILLARY_TEST_OPENER_LOG set, one
/// that appends each request to that file as a JSON line instead.
std::unique_ptr<Opener> create_opener();

}  // namespace quillary::platform
