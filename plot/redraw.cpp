/*
 * Runs the graph list's commands again through the registry. With several graphs on show, odrysuj
 * calls each slot in order and then adopts the temporary tag and label lists rebuilt during those
 * calls; with one graph it calls slot 1 alone. Zoom is switched on afterwards unless a 3-D graph
 * shows.
 */
#include "plot/redraw.h"

#include "plot/description.h"
#include "plot/view.h"
#include "platform/controls.h"

namespace zk {

namespace {

// The recalled command gets the control, the redraw event and ghandles first, then the caller's
// further arguments.
void callAgain(SharedState& s, const std::string& tag, Control* h, RedrawEvent event, const Args& further) {
    Args args{h, std::move(event), s.ghandles};
    args.insert(args.end(), further.begin(), further.end());
    registry().call(tag, args, 0);
}

} // namespace

void odrysuj(SharedState& s, Control* h, const Args& further) {
    if (!s.ghandles) return;
    GraphView* v = graphView(*s.ghandles);
    int count = static_cast<int>(val(s.LICZBAWYK));
    if (count > 0 && s.CHECK.on(Switch::AutoRedraw)) {
        if (v) v->reset();
        if (s.CHECK.on(Switch::SeveralGraphs) && count > 1) {
            resetGraphList(s.WYKRESY, s.TMPWYKRESTAG, s.TMPWYKRESLAB);   // rebuilt as the graphs are called again
            s.IND = 1;
            if (v) v->setHold(true);
            for (int i = 1; i <= count; ++i)
                callAgain(s, slotText(s.WYKRESTAG, i), h, RedrawEvent{slotText(s.WYKRESLAB, i), i}, further);
            // IND is read back as the next free slot. If the three recalled graphs leave it at 4,
            // LICZBAWYK becomes 3 and COL 4.
            int nextSlot = static_cast<int>(val(s.IND, 1));
            // after seven graphs the next one takes slot 1 again
            s.COL = nextSlot >= 8 ? 1 : nextSlot;
            s.LICZBAWYK = nextSlot - 1;
            s.WYKRESTAG = s.TMPWYKRESTAG;
            s.WYKRESLAB = s.TMPWYKRESLAB;
            if (v) v->showLegend();
        } else if (count == 1) {
            if (s.CHECK.on(Switch::SeveralGraphs) && val(s.CZY3D) == 0 && v) v->setHold(true);
            s.IND = 1;
            callAgain(s, slotText(s.WYKRESTAG, 1), h, RedrawEvent{slotText(s.WYKRESLAB, 1), std::nullopt}, further);
            if (val(s.CZY3D) == 0 && v) v->showLegend();
        }
    }
    // This runs even when no redraw happened, such as with no graphs or automatic redraw off.
    if (val(s.CZY3D) != 1 && v) v->setZoom(true);
}

} // namespace zk
