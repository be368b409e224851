// Timings of single page calls, kept only when QUILLARY_TRACE_CALLS is set in the
// environment: where the time between a call and its answer goes (bench/save.mjs
// reads them). Each answered call prints one line "quillary-trace <json>" to
// standard error; without the variable nothing is timed.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace quillary::shell {

/// True when QUILLARY_TRACE_CALLS is set (read once).
bool tracing_calls();

/// Milliseconds since the epoch, the clock the page's `performance.timeOrigin` uses.
double epoch_ms(std::chrono::system_clock::time_point at);

class CallTrace {
 public:
  /// `start` is when the call reached the host.
  CallTrace(std::string command, std::chrono::system_clock::time_point start);

  /// Records one figure as it stands.
  void set(const std::string& key, double value);
  /// Records the milliseconds from the previous stage (or the start) to `at` under `key`.
  void stage(const std::string& key, std::chrono::system_clock::time_point at = std::chrono::system_clock::now());
  /// Writes the line to standard error.
  void print();

 private:
  std::mutex m_mutex;
  nlohmann::json m_figures;
  std::chrono::system_clock::time_point m_last;
};

using CallTracePtr = std::shared_ptr<CallTrace>;

}  // namespace quillary::shell
