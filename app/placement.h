#pragma once
// Where the three windows open: side by side within the screen's available area, the main
// window top left, the graph window to its right, the statistics window below the main
// window; cascaded when the screen is too small for that.
#include "state/state.h"

class QScrollArea;
class QWidget;

namespace zk {

// A rectangle on the screen: left, top, width, height (pixels).
struct ScreenBox {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool operator==(const ScreenBox&) const = default;
};

// What a window asks for, frame included: the size it opens with, and the least size at
// which it is still of use (a smaller window scrolls its content).
struct WindowNeed {
    int w = 0, h = 0;
    int leastW = 0, leastH = 0;
};

struct WindowPlacement {
    ScreenBox main, graphs, stats;   // frames included
    bool cascaded = false;
};

// The offset from one cascaded window to the next.
inline constexpr int kCascadeStep = 32;

// Side by side when each window gets at least its least size: the main window at the
// area's top left in its own size; the graph window to its right, as large as it asks within
// the area; the statistics window below the main window, as large as it asks within the
// area. Where the statistics window reaches under the graph window it opens below both
// windows when it is whole there, else the graph window is cut to end where the statistics
// window begins. Otherwise cascaded: the statistics window at the top left, the graph window
// and then the main window each one step further down and right (the main window in front),
// each cut to the area.
WindowPlacement placeWindows(const ScreenBox& area, const WindowNeed& main, const WindowNeed& graphs,
                             const WindowNeed& stats);

// A main window whose central widget places its controls by position gets a scroll area
// around them (its object name "qt_zk_scroll"), so that a smaller window still reaches every
// control; returns the scroll area (the one it already has), or nullptr for a window whose
// content is laid out.
QScrollArea* scrollContent(QWidget* window);

// Places the three windows of the state on the primary screen's available area (before they
// are shown); a window made smaller than its layout scrolls its content.
void placeStartWindows(SharedState& s);

} // namespace zk
