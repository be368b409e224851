#include "shell/call_trace.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace quillary::shell {

bool tracing_calls() {
  static const bool on = std::getenv("QUILLARY_TRACE_CALLS") != nullptr;
  return on;
}

double epoch_ms(std::chrono::system_clock::time_point at) {
  return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

namespace {
double rounded(double ms) { return std::round(ms * 10) / 10; }
}  // namespace

CallTrace::CallTrace(std::string command, std::chrono::system_clock::time_point start)
    : m_figures({{"cmd", std::move(command)}}), m_last(start) {}

void CallTrace::set(const std::string& key, double value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_figures[key] = rounded(value);
}

void CallTrace::stage(const std::string& key, std::chrono::system_clock::time_point at) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_figures[key] = rounded(std::chrono::duration<double, std::milli>(at - m_last).count());
  m_last = at;
}

void CallTrace::print() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::cerr << "quillary-trace " << m_figures.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << std::endl;
}

}  // namespace quillary::shell
