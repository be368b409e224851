#include "services/dialog_service.h"

namespace quillary::services {
namespace {

using shell::Json;

std::string text_arg(const Json& args, const char* name, const std::string& fallback = "") {
  return args.contains(name) && args[name].is_string() ? args[name].get<std::string>() : fallback;
}

bool bool_arg(const Json& args, const char* name) {
  return args.contains(name) && args[name].is_boolean() && args[name].get<bool>();
}

platform::MessageKind kind_arg(const Json& args) {
  const std::string kind = text_arg(args, "kind", "info");
  if (kind == "error") return platform::MessageKind::Error;
  if (kind == "warning") return platform::MessageKind::Warning;
  return platform::MessageKind::Info;
}

/// Filters as the page sends them: [{name, extensions: [..]}]; malformed entries are passed over.
std::vector<platform::FileFilter> filters_arg(const Json& args) {
  std::vector<platform::FileFilter> filters;
  if (!args.contains("filters") || !args["filters"].is_array()) return filters;
  for (const auto& item : args["filters"]) {
    if (!item.is_object()) continue;
    platform::FileFilter filter;
    filter.name = text_arg(item, "name");
    if (item.contains("extensions") && item["extensions"].is_array())
      for (const auto& extension : item["extensions"])
        if (extension.is_string()) filter.extensions.push_back(extension.get<std::string>());
    if (!filter.extensions.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

void DialogService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  const Json& args = call.args;
  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  if (operation == "message") {
    if (!args.contains("message") || !args["message"].is_string())
      return shared->reject("invalid args `message` for command `message`: expected a string");
    m_dialogs->message(text_arg(args, "title"), args["message"].get<std::string>(), kind_arg(args),
                       [shared]() { shared->resolve(nullptr); });
    return;
  }
  if (operation == "open") {
    platform::OpenDialogOptions options;
    options.multiple = bool_arg(args, "multiple");
    options.directory = bool_arg(args, "directory");
    options.filters = filters_arg(args);
    m_dialogs->open(options, [shared, multiple = options.multiple](platform::ChosenPaths chosen) {
      if (!chosen || chosen->empty()) return shared->resolve(nullptr);
      if (multiple) return shared->resolve(Json(*chosen));
      shared->resolve(Json(chosen->front()));
    });
    return;
  }
  if (operation == "save") {
    platform::SaveDialogOptions options;
    options.default_path = text_arg(args, "defaultPath");
    options.filters = filters_arg(args);
    m_dialogs->save(options, [shared](std::optional<std::string> chosen) {
      shared->resolve(chosen ? Json(*chosen) : Json(nullptr));
    });
    return;
  }
  shared->reject("Command " + call.command + " not found");
}

std::unique_ptr<shell::Service> make_dialog_service() {
  return std::make_unique<DialogService>(platform::create_dialogs());
}

}  // namespace quillary::services
