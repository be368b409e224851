// Path scope entries ({"path": pattern}) and how a file path is matched against
// them. Two pattern forms exist in the table: "**" (every path) and "<folder>/*"
// (a file directly inside that folder; "$DOWNLOAD" stands for the user's
// Downloads folder). The second form is checked on canonical paths: symbolic
// links and ".." are resolved first, so neither can lead out of the folder.
#pragma once

#include <optional>
#include <string>

#include "permission_table.h"

namespace quillary::context {

/// Folders that patterns may name by variable; empty when unknown.
struct PathVariables {
  std::string download;  // $DOWNLOAD
};

/// The canonical form of `path` when it names an entry directly inside `folder`
/// (both resolved through symbolic links); nullopt otherwise. The entry itself
/// need not exist, its parent must.
std::optional<std::string> canonical_child_of(const std::string& folder, const std::string& path);

/// When some allow entry covers `path` and no deny entry does, the path the caller
/// should use from then on (canonical for a folder pattern, unchanged for "**");
/// nullopt when refused. Entries without a "path" member are ignored.
std::optional<std::string> path_allowed(const ScopeLists& scope, const std::string& path,
                                        const PathVariables& variables);

}  // namespace quillary::context
