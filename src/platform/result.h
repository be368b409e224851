// Errors as values for the host: a function that can fail returns Result<T>.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillary::platform {

/// A failure with the text that reaches the page unchanged.
struct HostError {
  std::string message;
};

template <typename T>
class Result {
 public:
  Result(T value) : m_data(std::move(value)) {}           // NOLINT: implicit by design
  Result(HostError error) : m_data(std::move(error)) {}   // NOLINT: implicit by design

  bool ok() const { return std::holds_alternative<T>(m_data); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(m_data); }
  const T& value() const { return std::get<T>(m_data); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const HostError& error() const { return std::get<HostError>(m_data); }

 private:
  std::variant<T, HostError> m_data;
};

/// A result that carries no value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

inline HostError host_error(std::string message) { return HostError{std::move(message)}; }

}  // namespace quillary::platform
