/*
 * Answers two path questions without keeping state between calls: where the downloads folder is,
 * asked anew each time, and how a list of pieces reads as one path.
 */
#include "services/path_service.h"

#include "platform/paths.h"
#include "services/service_args.h"

namespace quillary::services {

// Works on text alone: {"/a/", "", "/b", "c"} gives "/a/b/c", and "..", if present, stays as it
// is. No pieces give an empty text.
std::string join_path(const std::vector<std::string>& pieces) {
  std::string joined;
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    if (joined.empty()) {
      // The first non-empty piece is taken whole, so its leading slash keeps the path absolute.
      joined = piece;
      continue;
    }
    std::size_t start = 0;
    while (start < piece.size() && piece[start] == '/') ++start;
    if (joined.back() != '/') joined += '/';
    joined.append(piece, start, std::string::npos);
  }
  return joined;
}

void PathService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  with_args(call.args, operation, responder, [&](const Args& args) {
    if (operation == "resolve_directory") {
      const auto directory = args.text("directory");
      if (directory != "download") return responder.reject("unknown directory " + directory);
      auto downloads = m_downloads_dir();
      if (!downloads) return responder.settle(downloads.error());
      return responder.resolve(*downloads);
    }
    if (operation == "join") return responder.resolve(join_path(args.text_list("paths")));
    responder.reject("Command " + call.command + " not found");
  });
}

std::unique_ptr<shell::Service> make_path_service() { return std::make_unique<PathService>(&platform::downloads_dir); }

}  // namespace quillary::services
