/*
 * Turns each file request into a job that a worker runs later. On the calling thread, invoke
 * checks the arguments, picks a queue key and builds the job; an empty job means the request was
 * already answered. The key is hashed to one of several single-worker queues, which keeps calls
 * with the same key in order. Locks taken for the page stay in a shared table under numeric ids
 * until the page unlocks them or a new page loads.
 */
#include "services/fs_service.h"

#include <algorithm>

#include "platform/linux/timed_posix_calls.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "services/service_args.h"

namespace quillary::services {
namespace {

using platform::Result;
using shell::Json;

// Success carries no value for the page, so it becomes null; a failure passes through with its
// text unchanged.
Result<Json> to_json(const platform::Status& status) {
  if (!status) return status.error();
  return Json(nullptr);
}

/// Where a read or write goes: a path, or with `baseDir` a bare name inside that folder.
struct Location {
  std::string path;    // the path as given, or the base folder
  std::string name;    // the bare name inside the base folder; empty for a plain path
  std::string queue;   // the key that orders calls on this file
};

const char* entry_kind_name(platform::EntryKind kind) {
  switch (kind) {
    case platform::EntryKind::missing: return "missing";
    case platform::EntryKind::file: return "file";
    case platform::EntryKind::directory: return "directory";
    case platform::EntryKind::symlink: return "symlink";
    // Leaves the switch for the final return, which also covers a value outside the enumeration.
    case platform::EntryKind::other: break;
  }
  return "other";
}

}  // namespace

std::uint64_t FsService::Locks::add(std::unique_ptr<platform::FileLock> lock) {
  std::lock_guard<std::mutex> guard(m_mutex);
  // Ids start at 1 and keep rising, even after release_all, so an id left over from an earlier
  // page does not match a newer lock.
  m_held.emplace(++m_last, std::move(lock));
  return m_last;
}

void FsService::Locks::release(std::uint64_t id) {
  // Declared before the guard, so it is destroyed after the mutex is released: letting go of the
  // file lock does not hold up other users of the table. An unknown or already released id is no
  // error.
  std::unique_ptr<platform::FileLock> gone;
  std::lock_guard<std::mutex> guard(m_mutex);
  if (auto it = m_held.find(id); it != m_held.end()) {
    gone = std::move(it->second);
    m_held.erase(it);
  }
}

void FsService::Locks::release_all() {
  // Outside the guard's lifetime for the same reason as in release; the swap leaves the table
  // empty in one step.
  std::map<std::uint64_t, std::unique_ptr<platform::FileLock>> gone;
  std::lock_guard<std::mutex> guard(m_mutex);
  gone.swap(m_held);
}

void FsService::page_loaded() {
  // A page that reloads mid-save can never release what it held.
  m_locks->release_all();
}

bool is_bare_file_name(const std::string& name) {
  // The explicit length 3 keeps the zero byte in the search set, which a plain C string would cut
  // off. "a.txt" and "..a" pass; "a/b" and ".." do not.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string decode_text(const std::string& bytes) {
  // The bytes EF BB BF 68 69 give "hi". Input shorter than three bytes compares unequal, so start
  // stays 0 and substr stays in range. Only one leading mark is dropped.
  const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  return platform::to_valid_utf8(std::string_view(bytes).substr(start));
}

FsService::FsService(std::shared_ptr<platform::FileSystem> files, DownloadsDir downloads_dir, std::size_t threads)
    : m_files(std::move(files)), m_downloads_dir(std::move(downloads_dir)) {
  // At least one queue is made even for `threads` 0, because queue_for divides by the number of
  // queues. Each has a single worker: a second one could run two calls on the same file out of
  // order.
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
    m_queues.push_back(std::make_unique<WorkQueue>(1, "fs-worker"));
}

WorkQueue& FsService::queue_for(const std::string& path) {
  // Equal keys give the same index: with four queues, a hash of 10 picks queue 2. Different paths
  // can share a queue and then wait for each other.
  return *m_queues[std::hash<std::string>{}(path) % m_queues.size()];
}

void FsService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  // Each operation reads its arguments here, on the main thread, and becomes one
  // job for the workers, queued by the file it touches.
  auto files = m_files;
  // Stays empty when a branch answers the request itself; the check after with_args relies on
  // that.
  std::function<Result<Json>()> job;
  std::string queue;

  auto location = [this](const Args& args) -> Result<Location> {
    auto path = args.text("path");
    auto base = args.optional_text("baseDir");
    // The empty name marks a plain path. It cannot be confused with a name in the base folder,
    // since is_bare_file_name refuses empty names.
    if (!base) return Location{path, "", path};
    if (*base != "download") args.refuse("baseDir", "\"download\"");
    // Only a bare name may be joined: nothing may climb out of the Downloads folder.
    if (!is_bare_file_name(path))
      return platform::host_error("the file name " + Json(path).dump(-1, ' ', false, Json::error_handler_t::replace) +
                                  " is not a bare name inside the Downloads folder");
    auto downloads = m_downloads_dir();
    if (!downloads) return downloads.error();
    // The key is the joined path, so "a.txt" in /home/u/Downloads is queued with calls that give
    // /home/u/Downloads/a.txt in full.
    return Location{*downloads, path, *downloads + "/" + path};
  };
  auto read = [files](const Location& at) {
    return at.name.empty() ? files->read_file(at.path) : files->read_file_in(at.path, at.name);
  };
  auto write = [files](const Location& at, const std::string& bytes) {
    return at.name.empty() ? files->write_file(at.path, bytes) : files->write_file_in(at.path, at.name, bytes);
  };

  with_args(call.args, operation, responder, [&](const Args& args) {
    if (operation == "read_text_file" || operation == "read_file") {
      auto at = location(args);
      if (!at) return responder.settle(at.error());
      queue = at->queue;
      // Captures by value, because the job runs after the arguments and the local lambdas are
      // gone.
      job = [read, at = *at, text = operation == "read_text_file"]() -> Result<Json> {
        auto bytes = read(at);
        if (!bytes) return bytes.error();
        return Json(text ? decode_text(*bytes) : platform::base64_encode(*bytes));
      };
    } else if (operation == "write_text_file" || operation == "write_file") {
      auto at = location(args);
      const bool text = operation == "write_text_file";
      // Read before the location's error is looked at, so a missing body is refused ahead of a bad
      // location.
      std::string body = args.text(text ? "text" : "data");
      if (!at) return responder.settle(at.error());
      queue = at->queue;
      // Bytes come as base64, decoded on the worker: the main thread only hands the text on.
      job = [write, at = *at, body = std::move(body), text, operation]() -> Result<Json> {
        if (text) return to_json(write(at, body));
        auto decoded = platform::base64_decode(body);
        // Checked before write is called, so bad base64 leaves the file untouched.
        if (!decoded)
          return platform::host_error("invalid args `data` for command `" + operation + "`: expected base64 text");
        return to_json(write(at, *decoded));
      };
    } else if (operation == "copy_file" || operation == "rename") {
      auto from = args.text("from");
      auto to = args.text("to");
      // Ordered with the other calls on the file that changes.
      queue = to;
      if (operation == "copy_file")
        job = [files, from, to]() { return to_json(files->copy_file(from, to)); };
      else
        job = [files, from, to]() { return to_json(files->rename(from, to)); };
    } else if (operation == "read_dir") {
      queue = args.text("path");
      job = [files, path = queue]() -> Result<Json> {
        auto entries = files->list_dir(path);
        if (!entries) return entries.error();
        Json list = Json::array();
        for (const auto& entry : *entries)
          list.push_back({{"name", entry.name}, {"isDirectory", entry.is_directory}, {"isSymlink", entry.is_symlink}});
        return list;
      };
    } else if (operation == "exists") {
      queue = args.text("path");
      job = [files, path = queue]() -> Result<Json> {
        auto found = files->exists(path);
        if (!found) return found.error();
        return Json(*found);
      };
    } else if (operation == "entry_kind") {
      queue = args.text("path");
      job = [files, path = queue]() -> Result<Json> {
        auto kind = files->entry_kind(path);
        if (!kind) return kind.error();
        return Json(entry_kind_name(*kind));
      };
    } else if (operation == "lock") {
      queue = args.text("path");
      // The job shares ownership of the table instead of reaching it through the service.
      auto locks = m_locks;
      job = [files, locks, path = queue]() -> Result<Json> {
        auto lock = files->lock_file(path);
        if (!lock) return lock.error();
        // The table takes over the lock and the page gets only its id, which it passes to
        // "unlock".
        return Json(locks->add(std::move(*lock)));
      };
    } else if (operation == "unlock") {
      const std::uint64_t id = args.id("id");
      // An id does not tell which path it belongs to, so all unlocks share one fixed key. The page
      // knows the id only once its lock job has answered, so this order needs no queue.
      queue = "lock";
      auto locks = m_locks;
      job = [locks, id]() -> Result<Json> {
        locks->release(id);
        return Json(nullptr);
      };
    } else if (operation == "mkdir" || operation == "remove") {
      queue = args.text("path");
      const bool recursive = args.flag("recursive");
      if (operation == "mkdir") {
        job = [files, path = queue, recursive]() { return to_json(files->make_dir(path, recursive)); };
      } else {
        const bool parent_link_refused = args.flag("noLinkedParent");
        job = [files, path = queue, recursive, parent_link_refused]() {
          return to_json(files->remove(path, recursive, parent_link_refused));
        };
      }
    } else {
      responder.reject("Command " + call.command + " not found");
    }
  });
  if (!job) return;  // refused above

  // Shared so that the posted job can hold the responder until a worker settles it.
  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  auto trace = call.trace;
  if (!trace) return queue_for(queue).post([job = std::move(job), shared]() { shared->settle(job()); });
  trace->stage("serviceMs");
  queue_for(queue).post([job = std::move(job), shared, trace]() {
    trace->stage("queueMs");
    auto& io = platform::thread_io_times();
    // Cleared before the job, so that the figures read afterwards belong to this job and not to an
    // earlier one on the same worker thread.
    io = {};
    auto result = job();
    trace->set("readMs", io.read_ms);
    trace->set("writeMs", io.write_ms);
    trace->set("fsyncMs", io.fsync_ms);
    trace->set("renameMs", io.rename_ms);
    trace->set("folderFsyncMs", io.folder_fsync_ms);
    trace->stage("jobMs");
    // Settled last, once the trace holds its figures and the job's stage is marked.
    shared->settle(std::move(result));
  });
}

std::unique_ptr<shell::Service> make_fs_service() {
  // Traced calls also time the system calls each operation is made of.
  auto files = shell::tracing_calls() ? platform::create_posix_file_system(std::make_shared<platform::TimedPosixCalls>(),
                                                                            std::chrono::system_clock::now())
                                      : platform::create_file_system();
  // The folder lookup is passed as a function, so it runs for each call with a `baseDir` and its
  // failure reaches that call alone.
  return std::make_unique<FsService>(std::move(files), &platform::downloads_dir);
}

}  // namespace quillary::services
