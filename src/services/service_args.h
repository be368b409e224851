// The one way the services and host commands read a call's arguments: by name,
// with one refusal text for a missing or mistyped argument
// ("invalid args `<name>` for command `<operation>`: expected <what>").
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/call.h"

namespace quillary::services {

/// A missing or mistyped argument; its text is the refusal the page gets.
class InvalidArgs : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Args {
 public:
  Args(const shell::Json& args, std::string operation) : m_args(args), m_operation(std::move(operation)) {}

  /// A required string.
  std::string text(const char* name) const {
    const shell::Json* value = find(name);
    if (!value || !value->is_string()) refuse(name, "a string");
    return value->get<std::string>();
  }
  /// A string that may be absent (or null).
  std::optional<std::string> optional_text(const char* name) const {
    const shell::Json* value = find(name);
    if (!value) return std::nullopt;
    if (!value->is_string()) refuse(name, "a string");
    return value->get<std::string>();
  }
  std::string text_or(const char* name, std::string fallback) const {
    auto value = optional_text(name);
    return value ? std::move(*value) : std::move(fallback);
  }
  /// A switch; absent (or null) is off.
  bool flag(const char* name) const {
    const shell::Json* value = find(name);
    if (!value) return false;
    if (!value->is_boolean()) refuse(name, "true or false");
    return value->get<bool>();
  }
  /// A required positive whole number that fits 32 bits (request ids).
  std::uint32_t id(const char* name) const {
    const shell::Json* value = find(name);
    if (!value || !value->is_number_integer()) refuse(name, "a request id");
    const auto number = value->get<std::int64_t>();
    if (number <= 0 || number > UINT32_MAX) refuse(name, "a request id");
    return static_cast<std::uint32_t>(number);
  }
  /// A required list.
  const shell::Json& list(const char* name, const char* expected = "a list") const {
    const shell::Json* value = find(name);
    if (!value || !value->is_array()) refuse(name, expected);
    return *value;
  }
  /// A required list of strings.
  std::vector<std::string> text_list(const char* name) const {
    std::vector<std::string> texts;
    for (const auto& item : list(name, "a list of strings")) {
      if (!item.is_string()) refuse(name, "a list of strings");
      texts.push_back(item.get<std::string>());
    }
    return texts;
  }
  /// A list that may be absent (or null): none then.
  const shell::Json* optional_list(const char* name, const char* expected = "a list") const {
    const shell::Json* value = find(name);
    if (value && !value->is_array()) refuse(name, expected);
    return value;
  }

  [[noreturn]] void refuse(const char* name, const std::string& expected) const {
    throw InvalidArgs("invalid args `" + std::string(name) + "` for command `" + m_operation + "`: expected " +
                      expected);
  }

 private:
  /// The argument, or null when it is absent or null.
  const shell::Json* find(const char* name) const {
    if (!m_args.is_object()) return nullptr;
    auto it = m_args.find(name);
    if (it == m_args.end() || it->is_null()) return nullptr;
    return &*it;
  }

  const shell::Json& m_args;
  std::string m_operation;
};

/// Runs `body(args)`, which reads its arguments first and then settles (or hands
/// on) `responder`; a bad argument rejects the call with its refusal instead.
template <typename Body>
void with_args(const shell::Json& args, const std::string& operation, shell::Responder& responder, Body&& body) {
  try {
    body(Args(args, operation));
  } catch (const InvalidArgs& refusal) {
    responder.reject(refusal.what());
  }
}

/// What `read(args)` returns, or none when an argument was refused (the
/// responder then has the refusal).
template <typename Read>
auto read_args(const shell::Json& args, const std::string& operation, shell::Responder& responder, Read&& read)
    -> std::optional<decltype(read(std::declval<const Args&>()))> {
  try {
    return read(Args(args, operation));
  } catch (const InvalidArgs& refusal) {
    responder.reject(refusal.what());
    return std::nullopt;
  }
}

}  // namespace quillary::services
