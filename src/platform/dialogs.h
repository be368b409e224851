// Native message boxes and file choosers, modal to the main window and run
// without blocking the event loop: each call returns at once and its callback
// runs on the main thread when the user has answered.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillary::platform {

enum class MessageKind { Info, Warning, Error };

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "qlp", "docx"; "*" for every file
};

struct OpenDialogOptions {
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
};

struct SaveDialogOptions {
  std::string default_path;  // a file name, or a path whose folder the chooser opens in
  std::vector<FileFilter> filters;
};

/// The chosen paths, or none when cancelled.
using ChosenPaths = std::optional<std::vector<std::string>>;

/// Main thread only; callbacks run on the main thread, never from inside the call.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void message(const std::string& title, const std::string& text, MessageKind kind,
                       std::function<void()> closed) = 0;
  virtual void open(const OpenDialogOptions& options, std::function<void(ChosenPaths)> done) = 0;
  virtual void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) = 0;
};

/// A glob pattern that matches file names ending in ".<extension>" in any letter
/// case: "qlp" gives "*.[qQ][lL][pP]"; "*" gives "*".
std::string case_insensitive_pattern(const std::string& extension);

/// The system's dialogs. In test builds, QUILLARY_TEST_DIALOG_ANSWERS and
/// QUILLARY_TEST_MESSAGE_LOG replace the choosers and the message boxes.
std::unique_ptr<Dialogs> create_dialogs();

}  // namespace quillary::platform
