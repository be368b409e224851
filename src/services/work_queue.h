// A small pool of worker threads for services whose work blocks (file I/O, the
// credential store). With one thread the tasks run strictly in the order posted.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillary::services {

class WorkQueue {
 public:
  using Task = std::function<void()>;
  /// `threads` workers (at least one), named `name` for debuggers.
  WorkQueue(std::size_t threads, std::string name);
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;
  /// Runs what is still queued (a pending write must not be lost), then joins.
  ~WorkQueue();

  /// Queue a task; callable from any thread. A task that throws is dropped (its
  /// captured responder then rejects the call as it is destroyed).
  void post(Task task);

 private:
  void work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Task> m_tasks;
  bool m_stopping = false;
  std::string m_name;
  std::vector<std::thread> m_threads;
};

}  // namespace quillary::services
