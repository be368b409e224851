/*
 * Turns the page's dialog requests into native dialogs and the user's choice back into JSON. Each
 * branch of invoke reads its arguments first, then moves the responder into the callback it hands
 * to the dialog backend, and the answer goes out when that callback runs. A chooser that yields no
 * path answers null, not an error.
 */
#include "services/dialog_service.h"

#include "services/service_args.h"

namespace quillary::services {
namespace {

using shell::Json;

platform::MessageKind kind_arg(const Args& args) {
  // Unknown kinds are not refused: "question", for example, falls through to Info.
  const std::string kind = args.text_or("kind", "info");
  if (kind == "error") return platform::MessageKind::Error;
  if (kind == "warning") return platform::MessageKind::Warning;
  return platform::MessageKind::Info;
}

/// Filters as the page sends them: [{name, extensions: [..]}]; malformed entries are passed over.
std::vector<platform::FileFilter> filters_arg(const Args& args) {
  std::vector<platform::FileFilter> filters;
  const Json* list = args.optional_list("filters");
  if (!list) return filters;
  for (const auto& item : *list) {
    if (!item.is_object()) continue;
    platform::FileFilter filter;
    if (item.contains("name") && item["name"].is_string()) filter.name = item["name"].get<std::string>();
    if (item.contains("extensions") && item["extensions"].is_array())
      for (const auto& extension : item["extensions"])
        if (extension.is_string()) filter.extensions.push_back(extension.get<std::string>());
    // A filter with no usable extension is dropped. {name: "Images", extensions: ["png", 3]} keeps
    // only "png", while {name: "All", extensions: []} disappears.
    if (!filter.extensions.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

void DialogService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  with_args(call.args, operation, responder, [&](const Args& args) {
    if (operation == "message") {
      const auto text = args.text("message");
      const auto title = args.text_or("title", "");
      const auto kind = kind_arg(args);
      // The callback can run after invoke has returned, so the responder moves to shared
      // ownership. The arguments are read before this move, while the responder can still answer a
      // refusal.
      auto shared = std::make_shared<shell::Responder>(std::move(responder));
      m_dialogs->message(title, text, kind, [shared]() { shared->resolve(nullptr); });
    } else if (operation == "open") {
      platform::OpenDialogOptions options;
      options.multiple = args.flag("multiple");
      options.directory = args.flag("directory");
      options.filters = filters_arg(args);
      auto shared = std::make_shared<shell::Responder>(std::move(responder));
      m_dialogs->open(options, [shared, multiple = options.multiple](platform::ChosenPaths chosen) {
        if (!chosen || chosen->empty()) return shared->resolve(nullptr);
        // The flag decides the shape of the answer, not the number of paths: one chosen file gives
        // ["/a.txt"] with `multiple` and "/a.txt" without it.
        if (multiple) return shared->resolve(Json(*chosen));
        shared->resolve(Json(chosen->front()));
      });
    } else if (operation == "save") {
      platform::SaveDialogOptions options;
      options.default_path = args.text_or("defaultPath", "");
      options.filters = filters_arg(args);
      auto shared = std::make_shared<shell::Responder>(std::move(responder));
      m_dialogs->save(options, [shared](std::optional<std::string> chosen) {
        shared->resolve(chosen ? Json(*chosen) : Json(nullptr));
      });
    } else {
      responder.reject("Command " + call.command + " not found");
    }
  });
}

std::unique_ptr<shell::Service> make_dialog_service() {
  return std::make_unique<DialogService>(platform::create_dialogs());
}

}  // namespace quillary::services
