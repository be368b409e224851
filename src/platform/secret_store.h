// The one secret the host keeps for the page (the account's bearer token) in
// the system's credential store. The calls block (the store may ask the user to
// unlock it), so callers run them off the main thread. Error texts describe the
// failure and never contain the secret.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/result.h"

namespace quillary::platform {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  /// Create or replace the entry.
  virtual Status store(const std::string& secret) = 0;
  /// The stored secret, or none when there is no entry.
  virtual Result<std::optional<std::string>> read() = 0;
  /// Delete the entry; no entry is no failure.
  virtual Status remove() = 0;
};

/// The entry of the application `identifier` ("com.vantor.app") in the user's
/// default keyring.
std::unique_ptr<SecretStore> create_secret_store(const std::string& identifier);

}  // namespace quillary::platform
