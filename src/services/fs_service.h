// The file service, "fs:<operation>": reading, writing, copying, renaming,
// listing, checking, creating and removing files and folders for the page. Every
// operation runs on the service's worker threads and answers through the
// responder from there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "services/work_queue.h"
#include "shell/call.h"

namespace quillary::services {

/// A name that may be joined to a base folder: not empty, no "/" or "\",
/// not "." or "..", no zero byte.
bool is_bare_file_name(const std::string& name);

/// File bytes as page text: UTF-8 with a leading byte-order mark dropped and
/// every invalid sequence replaced by U+FFFD.
std::string decode_text(const std::string& bytes);

class FsService final : public shell::Service {
 public:
  using DownloadsDir = std::function<platform::Result<std::string>()>;
  FsService(std::shared_ptr<platform::FileSystem> files, DownloadsDir downloads_dir, std::size_t threads = 4);

  std::string name() const override { return "fs"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;
  /// Releases every lock the page held.
  void page_loaded() override;

 private:
  /// The locks the page holds ("fs:lock" until "fs:unlock"), by id.
  class Locks {
   public:
    std::uint64_t add(std::unique_ptr<platform::FileLock> lock);
    void release(std::uint64_t id);
    void release_all();

   private:
    std::mutex m_mutex;
    std::uint64_t m_last = 0;
    std::map<std::uint64_t, std::unique_ptr<platform::FileLock>> m_held;
  };

  /// The worker for `path`: calls on one path run in the order they came (a
  /// later save of a file never finishes before an earlier one), calls on
  /// different paths in parallel.
  WorkQueue& queue_for(const std::string& path);

  std::shared_ptr<platform::FileSystem> m_files;
  DownloadsDir m_downloads_dir;
  std::shared_ptr<Locks> m_locks = std::make_shared<Locks>();
  std::vector<std::unique_ptr<WorkQueue>> m_queues;  // last member: joined before the rest goes
};

std::unique_ptr<shell::Service> make_fs_service();

}  // namespace quillary::services
