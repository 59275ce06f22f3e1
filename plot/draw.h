#pragma once
// Drawing and finishing a graph in the graph window's axes1.
//
// Every function takes the graph window's record (handles); when its axes1 has no widget
// (model-only records of tests) the drawing steps are skipped and everything else (the
// values returned, the graph list, the controls) works the same.
#include "plot/bars.h"
#include "plot/matrix.h"
#include "state/registry.h"
#include "state/state.h"

#include <optional>
#include <string>
#include <vector>

namespace zk {

class Handles;

// What was drawn: the graph in the 2-D view (PlotHandle, state/registry.h; nullptr without a
// widget) and the values as drawn.
struct Drawn {
    PlotHandle plot = nullptr;
    std::vector<double> x, y;   // the values as drawn (after the logarithmic axes)
    bool lnX = false, lnY = false;   // the axis holds natural logarithms
};

// What the values of a 2-D graph are, told by their maker so that the picture shows it.
struct Meaning {
    // A histogram's rows: what the bar of each row covers (plot/bars.h). Unset: what rows
    // alone tell (rowSpans).
    std::optional<BarSpans> bars;
    // y is a probability (a cumulative distribution): its axis stays within 0..1.
    bool probabilities = false;
};

// Draws a 2-D graph (CZY3D 0). With `logscalex` checked only the points with x > 0 stay and
// x becomes ln x (so do the ends of their bars); then with `logscaley` the same for y. HIST 0
// (or unset): a curve through the points in their order, a disc on a curve of one data
// point; any other HIST: histc bars from the left edges x with the counts y, covering what
// the meaning says; rows that are one value as drawn (after the logarithms, of the rows a
// logarithmic y axis keeps) are one value's bar holding their total.
Drawn rysuj(SharedState& s, std::vector<double> x, std::vector<double> y, Handles& handles, Meaning meaning = {});

// Draws a 2-D graph of values as they are, whatever the logarithmic axes (values read back
// from a graph data file hold what was drawn, logarithms included).
Drawn drawValues(SharedState& s, std::vector<double> x, std::vector<double> y, Handles& handles,
                 const Meaning& meaning = {});

// The label of an axis whose values are natural logarithms: "ln(packet size [bytes])".
std::string lnLabel(const std::string& label);

// Draws a 3-D graph (CZY3D 1): the matrix as 3-D bars, element (i, j) at x = j, y = i. With
// `logscalez` checked every element <= 0 becomes 0 and every other its natural logarithm.
// Returns the matrix as drawn.
Matrix rysuj3d(SharedState& s, Matrix m, Handles& handles);

// The empty graph: a line at 0 over every event time C2 of the trace (no data point, however
// few the times).
PlotHandle wykrespusty(SharedState& s, Handles& handles);

// Finishes a 2-D graph: tight axes, the check marks of zoomon and legenda, markers, grids,
// the slot in the graph list and its colour, the legend, zoom on. The graph list holds the
// description; the legend names the graph by it too, or by shownAs when that is given (a
// graph loaded from a file, whose description is outside text whole: shownText).
void plot_info(SharedState& s, const std::string& description, const Value& event, PlotHandle plot, Handles& handles,
               const std::optional<std::string>& shownAs = std::nullopt);

// Axis labels: into the axes and into the boxes xlabel and ylabel.
void xylabel(const std::string& xlabel, const std::string& ylabel, Handles& handles);

// shown 1 shows, shown 0 hides the label and title boxes and their captions; any other value
// changes nothing.
void osieoff(Handles& handles, int shown);
// Shows the boxes again (osieoff 1) once the window's events run, after the error that stopped
// a picture has been reported; nothing for boxes without widgets, and the boxes stay hidden
// where there is no memory left to queue the call.
void showBoxesLater(Handles& handles) noexcept;

// Clears a 3-D graph away before a 2-D graph is described: when CZY3D is 1 the axes are
// cleared with a reset (zoom on, hold off, rotation off), the graph list is reset and
// LICZBAWYK is 0; in every case CZY3D becomes 0. Works on the graph window (s.ghandles).
void czyscosie(SharedState& s);

// The finishing steps of a 3-D graph: the title, the tick labels 0, 1, ..., n of both
// horizontal axes, rotation on, zoom off, tight axes.
void finish3d(const std::string& title, size_t n, Handles& handles);

// Hold of the graph window's axes: while on, new 2-D graphs are added to those on show.
void hold(Handles& handles, bool on);

// The colour letter of a 1-based slot: KOLORY (or "bmcrgky" while it is unset).
char slotColour(const SharedState& s, int slot);

} // namespace zk
