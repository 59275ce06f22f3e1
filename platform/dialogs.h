#pragma once
// File dialogs. Tests and batch runs can answer them without a window: queued answers are
// taken first, in order.
#include <functional>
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
// Without a display, where nobody could answer it, raises zk::Error instead. The dialogs are
// Qt's own: their lists show the names of a folder's files as messages show outside text.
std::optional<ChosenFile> openFileDialog(const std::string& title, const std::vector<FileFilter>& filters);
// The open dialog itself, on whatever platform (openFileDialog first checks that someone can
// answer it).
std::optional<ChosenFile> showOpenDialog(const std::string& title, const std::vector<FileFilter>& filters);
// The name a file chosen in a save dialog is written under, from the name the user typed
// (such as the name with the filter's extension added when it has none).
using WrittenName = std::function<std::string(const std::string& typed)>;

// Save dialog with a title and one filter; the same rules. The chosen file is the one that
// will be written (its name made by written, when given): the dialog asks before it
// replaces a file of that name, and No leaves the dialog open for another name. A queued
// answer is taken as the name typed.
std::optional<ChosenFile> saveFileDialog(const std::string& title, const FileFilter& filter,
                                         const WrittenName& written = {});
// The save dialog itself, on whatever platform (saveFileDialog first checks that someone
// can answer it).
std::optional<ChosenFile> showSaveDialog(const std::string& title, const FileFilter& filter,
                                         const WrittenName& written);

// False on the platforms that show no window to anyone (offscreen, minimal).
bool hasDisplay(const QString& platformName);
// Whether the next dialog gets an answer: a queued one, or a user before a display of a
// running application. Otherwise a modal dialog would wait for ever.
bool dialogsCanBeAnswered();

// Queues the answer of the next dialog (nothing = cancel). For tests.
void queueDialogAnswer(std::optional<ChosenFile> answer);
void clearDialogAnswers();

} // namespace zk
