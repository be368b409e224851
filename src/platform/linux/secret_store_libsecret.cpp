// The credential store on the Secret Service (GNOME Keyring, KWallet) through
// libsecret: one item of a schema named after the application, found by one
// attribute that names the application.
#include <libsecret/secret.h>

#include "platform/linux/gobject_ptr.h"
#include "platform/secret_store.h"

namespace quillary::platform {
namespace {

constexpr const char* kAttribute = "application";

// The last unref wipes the bytes.
using SecretValuePtr = gtk::CPtr<SecretValue, secret_value_unref>;

HostError store_error(const char* action, const GError* error) {
  // libsecret's texts come from D-Bus and the keyring; they never carry the secret.
  return host_error(std::string("the credential store could not ") + action + " the token" +
                    (error && error->message ? std::string(": ") + error->message : std::string()));
}

class LibsecretStore final : public SecretStore {
 public:
  explicit LibsecretStore(const std::string& identifier) : m_identifier(identifier), m_label(identifier + " token") {
    m_schema.name = m_identifier.c_str();
    m_schema.flags = SECRET_SCHEMA_NONE;
    m_schema.attributes[0] = {kAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    m_schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  }

  Status store(const std::string& secret) override {
    gtk::GErrorPtr error;
    // Counted bytes: a token holding a zero byte reads back whole, not cut short there.
    SecretValuePtr value(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    // Storing under the same attributes replaces the item: there is only ever one.
    const gboolean stored =
        secret_password_store_binary_sync(&m_schema, SECRET_COLLECTION_DEFAULT, m_label.c_str(), value.get(), nullptr,
                                          gtk::out(error), kAttribute, m_identifier.c_str(), nullptr);
    if (!stored || error) return store_error("store", error.get());
    return ok_status();
  }

  Result<std::optional<std::string>> read() override {
    gtk::GErrorPtr error;
    SecretValuePtr value(secret_password_lookup_binary_sync(
        &m_schema, nullptr, gtk::out(error), kAttribute, m_identifier.c_str(), nullptr));
    if (error) return store_error("read", error.get());
    if (!value) return std::optional<std::string>();
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::optional<std::string>(std::string(bytes, length));
  }

  Status remove() override {
    gtk::GErrorPtr error;
    secret_password_clear_sync(&m_schema, nullptr, gtk::out(error), kAttribute, m_identifier.c_str(), nullptr);
    if (error) return store_error("delete", error.get());
    return ok_status();
  }

 private:
  std::string m_identifier;
  std::string m_label;
  SecretSchema m_schema{};
};

}  // namespace

std::unique_ptr<SecretStore> create_secret_store(const std::string& identifier) {
  return std::make_unique<LibsecretStore>(identifier);
}

}  // namespace quillary::platform
