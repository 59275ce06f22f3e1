#pragma once
// File dialogs. Tests and batch runs can answer them without a window: queued answers are
// taken first, in order.
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Open dialog with a title and filters; nothing when cancelled.
std::optional<ChosenFile> openFileDialog(const std::string& title, const std::vector<FileFilter>& filters);
// Save dialog with a title and one filter; nothing when cancelled.
std::optional<ChosenFile> saveFileDialog(const std::string& title, const FileFilter& filter);

// Queues the answer of the next dialog (nothing = cancel). For tests.
void queueDialogAnswer(std::optional<ChosenFile> answer);
void clearDialogAnswers();

} // namespace zk
