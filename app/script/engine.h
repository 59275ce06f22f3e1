#pragma once
// The script engine: batch runs of graph and information commands on the loaded trace.
//
// A script file has seven header lines (flags), then a graph section and/or a network
// information section. Its lines end in LF (CR LF and CR CR LF alike), or in CR alone in a
// file that holds no LF. Each section line is a menu label followed by options, each option
// preceded by a ",". The engine reads the file twice: a check pass that only splits the
// lines, then an execute pass that applies the options and calls the commands through the
// registry. docs/script.md describes the format for users.
#include <optional>
#include <string>
#include <vector>

namespace zk {

class Control;
class Handles;
class Registry;
struct SharedState;

namespace script {

// One option text split at its blanks: the code and its values. `values` is empty when
// the text has no blank; "CN: " has one empty value.
struct Option {
    std::string code;
    std::vector<std::string> values;
};

// Splits an option text at every blank.
Option splitOption(const std::string& text);

// The line without its line end: an LF and the CRs directly before it, or the CRs at the end
// of a line read without an LF (a line of a file without LF, or a last line cut short).
std::string stripLineEnd(const std::string& line);

// A section line split at its commas: the label and the option texts.
struct SectionLine {
    std::string label;
    std::vector<std::string> options;
};
// Splits a section line as read (line end included). Raises zk::Error for a line shorter
// than two characters or without a ",".
SectionLine splitSectionLine(const std::string& asRead);

// The header flags, in the order they are tested on a header line.
enum class Flag { SaveMat, SaveJpeg, SaveGraphStats, Close, Legend, Reset, None };
// The first flag text found on a header line, or Flag::None.
Flag headerFlag(const std::string& line);

// The option codes the engine knows.
bool knownCode(const std::string& code);

// Applies one option: its code and values. `main` is the main window's record, `graph` the
// graph window's. Raises zk::Error when the option cannot be applied.
void applyOption(SharedState& s, Handles& main, Handles& graph, const std::string& code,
                 const std::vector<std::string>& values);

// The option reset ("RESET OPTIONS: ON" after every section line): the filters and the
// options' marks off, no packet type or size selected.
void resetOptions(SharedState& s, Handles& main, Handles& graph);

// The popup Value that a level option gives, or nothing when the popup stays unchanged.
// Raises zk::Error when a value is needed and there is none.
std::optional<double> levelValue(const std::vector<std::string>& levels,
                                 const std::vector<std::string>& values);
// The popup Value that a packet-type option gives (1-based position in `types`), or
// nothing when there are no types. Raises zk::Error when there is no value or when an
// earlier type's name is longer than the value.
std::optional<double> packetTypeValue(const std::vector<std::string>& types,
                                      const std::vector<std::string>& values);
// Marks with "+" every "-" item of a list text whose text without trailing blanks equals
// one of the values.
std::string selectItems(const std::string& list, const std::vector<std::string>& values);
// Sets every item's mark of a list text to "-".
std::string clearMarks(const std::string& list);

// A menu item and the record of its window.
struct MenuItem {
    Control* item = nullptr;
    Handles* window = nullptr;
};
// The menu item bearing `label` in any of the given windows; no item when none does.
// Raises zk::Error when more than one does.
MenuItem findMenuItem(const std::vector<Handles*>& windows, const std::string& label);

// How a run ended.
struct Outcome {
    bool ran = false;      // the file was found and a run started
    bool ok = false;       // the run ended without error
    bool close = false;    // ok, and the header asked to close the program
};

// Runs the script named by s.PLIKSKRYPT (the command `skrypt`) with the main window's
// record `main`, the graph and statistics windows' records of `s`, and the commands of `reg`.
Outcome runScript(SharedState& s, Handles& main, const Registry& reg);

} // namespace script
} // namespace zk
