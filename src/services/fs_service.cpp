#include "services/fs_service.h"

#include <glib.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace quillary::services {
namespace {

using shell::Json;
using platform::HostError;
using platform::Result;

HostError invalid_arg(const std::string& operation, const char* name, const char* expected) {
  return platform::host_error("invalid args `" + std::string(name) + "` for command `" + operation +
                              "`: expected " + expected);
}

Result<std::string> string_arg(const Json& args, const std::string& operation, const char* name) {
  if (!args.contains(name) || !args[name].is_string()) return invalid_arg(operation, name, "a string");
  return args[name].get<std::string>();
}

bool bool_arg(const Json& args, const char* name) {
  return args.contains(name) && args[name].is_boolean() && args[name].get<bool>();
}

std::string to_base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string result(text);
  g_free(text);
  return result;
}

/// Standard base64 (padding optional); anything else would decode to bytes the page never sent.
bool is_base64(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  if (text.size() - end > 2 || end % 4 == 1) return false;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '/') return false;
  }
  return true;
}

std::string from_base64(std::string text) {
  // GLib's decoder drops a last group without its padding: complete it first.
  while (text.size() % 4 != 0) text += '=';
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  std::string result(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return result;
}

Result<Json> to_json(const platform::Status& status) {
  if (!status) return status.error();
  return Json(nullptr);
}

}  // namespace

bool is_bare_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string decode_text(const std::string& bytes) {
  std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  gchar* valid = g_utf8_make_valid(bytes.data() + start, static_cast<gssize>(bytes.size() - start));
  std::string text(valid);
  g_free(valid);
  return text;
}

FsService::FsService(DownloadsDir downloads_dir, std::size_t threads)
    : m_downloads_dir(std::move(downloads_dir)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
    m_queues.push_back(std::make_unique<WorkQueue>(1, "fs-worker"));
}

WorkQueue& FsService::queue_for(const std::string& path) {
  return *m_queues[std::hash<std::string>{}(path) % m_queues.size()];
}

void FsService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  const Json& args = call.args;
  // Each operation is checked here, on the main thread, and becomes one job for the workers.
  std::function<Result<Json>()> job;
  auto path = string_arg(args, operation, "path");
  std::string target = path ? *path : std::string();

  if (operation == "read_text_file") {
    if (!path) return responder.settle(path.error());
    job = [path = *path]() -> Result<Json> {
      auto bytes = platform::read_file_bytes(path);
      if (!bytes) return bytes.error();
      return Json(decode_text(*bytes));
    };
  } else if (operation == "read_file") {
    if (!path) return responder.settle(path.error());
    job = [path = *path]() -> Result<Json> {
      auto bytes = platform::read_file_bytes(path);
      if (!bytes) return bytes.error();
      return Json(to_base64(*bytes));
    };
  } else if (operation == "write_text_file") {
    if (!path) return responder.settle(path.error());
    auto text = string_arg(args, operation, "text");
    if (!text) return responder.settle(text.error());
    job = [path = *path, text = *text]() { return to_json(platform::write_file_atomic(path, text)); };
  } else if (operation == "write_file") {
    if (!path) return responder.settle(path.error());
    auto data = string_arg(args, operation, "data");
    if (!data) return responder.settle(data.error());
    if (!is_base64(*data)) return responder.settle(invalid_arg(operation, "data", "base64 text"));
    if (args.contains("baseDir") && !args["baseDir"].is_null()) {
      if (!args["baseDir"].is_string() || args["baseDir"].get<std::string>() != "download")
        return responder.settle(invalid_arg(operation, "baseDir", "\"download\""));
      // Only a bare name may be joined: nothing may climb out of the Downloads folder.
      if (!is_bare_file_name(*path))
        return responder.reject("the file name " + Json(*path).dump(-1, ' ', false, Json::error_handler_t::replace) +
                                " is not a bare name inside the Downloads folder");
      auto downloads = m_downloads_dir();
      if (!downloads) return responder.settle(downloads.error());
      target = *downloads + "/" + *path;
    }
    job = [target, bytes = from_base64(*data)]() { return to_json(platform::write_file_atomic(target, bytes)); };
  } else if (operation == "read_dir") {
    if (!path) return responder.settle(path.error());
    job = [path = *path]() -> Result<Json> {
      auto entries = platform::list_dir(path);
      if (!entries) return entries.error();
      Json list = Json::array();
      for (const auto& entry : *entries) list.push_back({{"name", entry.name}, {"isDirectory", entry.is_directory}});
      return list;
    };
  } else if (operation == "exists") {
    if (!path) return responder.settle(path.error());
    job = [path = *path]() -> Result<Json> {
      auto found = platform::path_exists(path);
      if (!found) return found.error();
      return Json(*found);
    };
  } else if (operation == "mkdir") {
    if (!path) return responder.settle(path.error());
    job = [path = *path, recursive = bool_arg(args, "recursive")]() {
      return to_json(platform::make_dir(path, recursive));
    };
  } else if (operation == "remove") {
    if (!path) return responder.settle(path.error());
    job = [path = *path, recursive = bool_arg(args, "recursive")]() {
      return to_json(platform::remove_path(path, recursive));
    };
  } else {
    return responder.reject("Command " + call.command + " not found");
  }

  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  queue_for(target).post([job = std::move(job), shared]() { shared->settle(job()); });
}

std::unique_ptr<shell::Service> make_fs_service() {
  return std::make_unique<FsService>(&platform::downloads_dir);
}

}  // namespace quillary::services
