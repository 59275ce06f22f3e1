#pragma once
// The graph redraw: after an option change, every graph on show is computed again by its
// command, called by tag through the registry.
#include "state/registry.h"
#include "state/state.h"

namespace zk {

class Control;

// While graphs are on show (LICZBAWYK > 0) and automatic redraw (Switch::AutoRedraw) is on: clears
// the graph window's axes and calls every command of the graph list again, as
// name(h, {label, old slot} or {label}, ghandles, further...), rebuilding the list and the
// legend. h is the control whose callback asked for the redraw. Errors of a redrawn command
// are not caught here.
void odrysuj(SharedState& s, Control* h, const Args& further = {});

} // namespace zk
