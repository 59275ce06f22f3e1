#pragma once
// The three windows' layouts: loading a .ui file, building its handle record (one Control per
// tagged widget, menu and menu item, each with its Kind and callback name), building the graph
// menus from the menu catalogue, and wiring the user's actions to the window function.
#include "platform/controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace zk {

// The folder holding the layout files and the menu catalogue: "ui" next to the executable,
// else the source tree's ui folder.
std::string layoutDir();
std::string layoutPath(const std::string& file);

// One row of the menu catalogue ui/menus.tsv.
struct CatalogueRow {
    std::string tag;     // the item's tag (a graph command's name)
    std::string label;   // its label
    std::string window;  // "zelkorn", "graphs" or "stats"
    std::string menu;    // top menu's tag, then submenu titles, separated by "/"
};
// Reads the catalogue; raises zk::Error when it cannot be read.
std::vector<CatalogueRow> readCatalogue(const std::string& path);

// The command an item's user action runs: for the ten information toggles of the statistics
// window the toggle's name (syminfo -> sym_info), for every other catalogue item its tag.
std::string catalogueCommand(const std::string& tag);

// A window loaded from its layout file, drawn in the program's own fonts (platform/fonts.h):
// the lists in DejaVu Sans Mono, every other text in DejaVu Sans. The handle record is
// stored with the window and deleted with it.
struct LoadedWindow {
    QWidget* widget = nullptr;
    Handles* handles = nullptr;
};

// Loads a layout file as a new top-level window whose window function is `window`
// ("zelkorn", "graphs" or "stats"). The window's own control has the tag "figure1".
// Raises zk::Error when the file, or a font file, cannot be loaded.
LoadedWindow loadWindow(const std::string& file, const std::string& window);

// Adds the catalogue's items of this window to the menus named by the rows' menu paths
// (submenus are created by title); the items exist afterwards in the window's record with
// Kind Item and callback catalogueCommand(tag). Rows whose item already exists are skipped.
void buildCatalogueMenus(const LoadedWindow& w, const std::vector<CatalogueRow>& rows);

// The handle record stored with a window (nullptr for none).
Handles* handlesOf(QWidget* window);

// What a user action does: the control's state has been pulled from its widget; the window
// function is called with (callback name, control, empty value, handle record).
using Dispatcher = std::function<void(const std::string& callback, Control& control, Handles& handles)>;

// Connects every control of the window that has a callback to the dispatcher: menu items
// (their check mark is put back to the model's first: the callback decides it), edit boxes
// (editing finished with a text the user changed: a text the program set, left untouched,
// runs nothing), check boxes and buttons (clicked), popups (an item chosen), list boxes
// (an item clicked: Value becomes that item) and the window's close request (never closes
// the window by itself; the callback "figure1_CloseRequestFcn" decides).
void wireWindow(const LoadedWindow& w, Dispatcher dispatch);

// What the graph window's own menu items ask of the drawing area. The graph framework
// installs its view's operations; until then each does nothing.
struct AxesOps {
    std::function<void(bool)> hold;                      // keep the content when a graph is drawn
    std::function<void()> minorGrid;                     // show the minor grid lines
    std::function<void()> majorGrid;                     // show the major grid lines
    std::function<void()> gridOff;                       // remove all grid lines
    std::function<void(bool)> zoom;                      // zoom mode on or off
    std::function<void()> legend;                        // the legend of the graphs on show
    std::function<void()> legendOff;                     // remove the legend
    std::function<void(char, const std::string&)> label; // axis label 'x', 'y', 'z' or title 't'
};
AxesOps& axesOps();

} // namespace zk
