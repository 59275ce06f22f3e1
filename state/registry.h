#pragma once
// The registry of commands callable by name: menu items, the redraw, the script engine and
// the window functions all call through it. Each row has the command's number of inputs and
// results: inputs >= 0 is a fixed count; -(k+1) means k fixed inputs then any number more.
// outputs >= 0 is a fixed count; -1 means any number. A call that passes more inputs, or
// asks for more results, than the row allows raises an error.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QCPAbstractPlottable;

namespace zk {

class Control;
class Handles;

// A graph drawn in the graph window's axes (nullptr: nothing drawn, or no widget).
using PlotHandle = QCPAbstractPlottable*;

// A list of texts (such as the two axis names of a 3-D graph).
using Texts = std::vector<std::string>;

// The event data of a graph command called again by the graph redraw: the label the graph
// was shown under and, when several graphs are redrawn, its old slot (1..7); no slot when a
// single graph is redrawn. A call from a menu item or the script engine has empty event data.
struct RedrawEvent {
    std::string label;
    std::optional<int> slot;
};

// The values a by-name call passes and returns. Numbers are doubles or lists of doubles; a
// matrix travels as one list, column after column (the order the run time keeps); words
// of the command line arrive as texts, and a number argument may be given as its text.
using Value = std::variant<std::monostate, double, std::vector<double>, std::string, Control*, Handles*,
                           RedrawEvent, PlotHandle, Texts>;
using Args = std::vector<Value>;
using Results = std::vector<Value>;
using Entry = std::function<Results(const Args& args, int nout)>;

struct Command {
    std::string name;
    int inputs = -1;
    int outputs = -1;
    Entry entry;
};

// The arguments of a window command: (control, event data, handle record, further ...).
struct CommandCall {
    Control* h = nullptr;
    Value event;
    Handles* handles = nullptr;
    Args further;
};
using WindowCommand = std::function<void(const CommandCall&)>;

class Registry {
public:
    void add(Command c);
    // A window command: inputs -4, outputs as given (-1 or 0).
    void addWindowCommand(const std::string& name, WindowCommand fn, int outputs = -1);
    const Command* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    // Calls a command by name; raises zk::Error for an unknown name or too many inputs
    // or results.
    Results call(const std::string& name, const Args& args, int nout = 0) const;
    // Calls a window command by name with (control, empty event, handles).
    void callWindow(const std::string& name, Control* h, Handles* handles) const;
    std::vector<std::string> names() const;
    void clear() { rows_.clear(); }
private:
    std::map<std::string, Command> rows_;
};

// The program's one registry.
Registry& registry();

// Helpers to read arguments.
Control* argControl(const Args& a, size_t i);
Handles* argHandles(const Args& a, size_t i);
std::string argText(const Args& a, size_t i);
bool argEmpty(const Args& a, size_t i);
// A number: a double, a list of one, or a text that holds one; NaN otherwise.
double argNumber(const Args& a, size_t i);
// Numbers: a list, a double, or a text of numbers; none otherwise.
std::vector<double> argNumbers(const Args& a, size_t i);

} // namespace zk
