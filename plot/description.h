#pragma once
// The graph description and the graph list.
//
// A graph description names a graph: the label of the menu item that asked for it followed
// by description codes (" X:", " CN:", " PT:" ...). It is the legend entry, the key of the
// same-graph test, the title of a 3-D graph and the stem of the graph's file names.
//
// The graph list (WYKRESY, WYKRESTAG, WYKRESLAB with LICZBAWYK, COL, IND) lives in the
// SharedState; slots are 1-based as everywhere in the program, slot k is element k-1.
#include "state/registry.h"
#include "state/state.h"

#include <optional>
#include <string>
#include <vector>

namespace zk {

class Control;

// The axis part of a description.
struct Axis {
    std::string x;                    // the x-axis name ("time")
    std::optional<double> interval;   // graphs per interval: written after " TIL:"
    std::optional<std::string> y;     // 3-D graphs: the y-axis name

    static Axis named(std::string x) { return Axis{std::move(x), std::nullopt, std::nullopt}; }
    static Axis perInterval(std::string x, double interval) { return Axis{std::move(x), interval, std::nullopt}; }
    static Axis pair(std::string x, std::string y) { return Axis{std::move(x), std::nullopt, std::move(y)}; }
};

// The result of czyopis: alreadyShown is true when the same graph is already on show in
// several-graphs mode (the command then computes and draws nothing); text is the description.
struct Description {
    bool alreadyShown = false;
    std::string text;
};

// The event data as a graph command sees it: nullptr for a fresh call (menu item, script
// engine), the redraw's {label, old slot} or {label} otherwise.
const RedrawEvent* redrawEvent(const Value& event);

// Builds the graph description and registers the graph in the graph list.
//   x      the axis part
//   h      the menu item of the graph (its Label and Tag are read on a fresh call); may be null
//   event  the command's event data
//   given  when not empty, replaces the whole description and no menu label is put in front
//          (a graph loaded from a file)
// Reads the mode flags, the options and the controls of the main window (s.fhandles) and of
// the graph window (s.ghandles); a control missing from a record counts as unchecked.
Description czyopis(SharedState& s, const Axis& x, const Control* h, const Value& event,
                    const std::string& given = {});

// The description codes alone (no label, no list update): the steps of czyopis that build
// the text from the axis part and the options.
std::string descriptionCodes(const SharedState& s, const Axis& x);

// Writes text into 1-based slot k of a list, growing it with empty entries as needed.
void setSlot(std::vector<std::string>& list, int k, const std::string& text);
// The text of 1-based slot k, or an empty text past the end.
std::string slotText(const std::vector<std::string>& list, int k);

// The stem of a graph's file names: every ":" becomes "_", every line feed one blank (3-D
// data files remove the line feeds first, dropLineFeeds), trailing white space dropped; "/"
// and other control characters become "_" so that a description never leaves the trace's
// directory.
std::string fileStem(const std::string& description, bool dropLineFeeds = false);

} // namespace zk
