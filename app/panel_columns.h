#pragma once
// The statistics window's panels in columns. Every panel on show (a frame of the window's
// content), in the order of the layout, goes into the first column that has room for it
// below the panels already there; a hidden panel takes no room, so the panels on show close
// up. The columns are as high as the window's content area; a window too small for its
// panels scrolls them. A panel is as wide as its layout makes it, or wider when a text of it
// (a long value) needs more room, so that every text shows whole.
#include <vector>

class QWidget;

namespace zk {

struct PanelBox {
    int w = 0, h = 0;
};
struct PanelSpot {
    int x = 0, y = 0;
    bool operator==(const PanelSpot&) const = default;
};

// Room around the panels and between them.
inline constexpr int kPanelMargin = 10;
inline constexpr int kPanelGap = 10;

// Where the panels go, in their order, within columns `height` pixels high (margins
// included): each into the first column with room left for it; a panel higher than a column
// starts a column of its own. A column is as wide as its widest panel.
std::vector<PanelSpot> panelColumns(const std::vector<PanelBox>& panels, int height);

// Puts the window's content into a scroll area and keeps its panels (the frames among the
// content's children) arranged in columns, each wide enough for its texts, as panels are
// shown and hidden, their texts change and the window changes size.
void arrangePanelsInColumns(QWidget* window);

} // namespace zk
