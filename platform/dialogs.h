#pragma once
// File dialogs. Tests and batch runs can answer them without a window: queued answers are
// taken first, in order.
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QString;

namespace zk {

struct FileFilter {
    std::string pattern;      // such as "*.tr"
    std::string description;  // such as "Trace files (*.tr)"
};

// A chosen file: the name and its directory (ending in "/").
struct ChosenFile {
    std::string name;
    std::string dir;
};

// Open dialog with a title and filters; nothing when cancelled (and without an application).
// Without a display, where nobody could answer it, raises zk::Error instead.
std::optional<ChosenFile> openFileDialog(const std::string& title, const std::vector<FileFilter>& filters);
// Save dialog with a title and one filter; the same rules.
std::optional<ChosenFile> saveFileDialog(const std::string& title, const FileFilter& filter);

// False on the platforms that show no window to anyone (offscreen, minimal).
bool hasDisplay(const QString& platformName);
// Whether the next dialog gets an answer: a queued one, or a user before a display of a
// running application. Otherwise a modal dialog would wait for ever.
bool dialogsCanBeAnswered();

// Queues the answer of the next dialog (nothing = cancel). For tests.
void queueDialogAnswer(std::optional<ChosenFile> answer);
void clearDialogAnswers();

} // namespace zk
