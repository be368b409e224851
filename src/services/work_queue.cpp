/*
 * Worker threads take tasks from one mutex-guarded queue and run them outside the lock, so a slow
 * task blocks neither post() nor the other workers.
 */
#include "services/work_queue.h"

#include <pthread.h>

#include <iostream>

namespace quillary::services {

WorkQueue::WorkQueue(std::size_t threads, std::string name) : m_name(std::move(name)) {
  if (threads == 0) threads = 1;
  // The thread vector is the last member declared, so the mutex, queue and flag already exist when
  // the first worker starts.
  for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (auto& thread : m_threads) thread.join();
}

void WorkQueue::post(Task task) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
  }
  m_wake.notify_one();
}

void WorkQueue::work() {
  // Linux limits a thread name to 15 characters plus the terminator, and a longer one is refused.
  pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
      if (m_tasks.empty()) return;  // stopping, and nothing left to do
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      std::cerr << m_name << ": a task failed: " << e.what() << "\n";
    } catch (...) {
      std::cerr << m_name << ": a task failed\n";
    }
  }
}

}  // namespace quillary::services
