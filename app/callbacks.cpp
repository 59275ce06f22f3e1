/*
 * Implements the callbacks behind the main, graph and statistics windows' controls, and the
 * name-to-callback tables through which they are found. Most callbacks take the handle record from
 * the CommandCall and read a control's text or mark. They then check the value, store it in the
 * shared state (a CHECK switch or a field such as AKTWEZ, BANDI or TSTART) and ask the registry
 * for check_info and/or odrysuj to refresh. A refused value is reported on the console, and its
 * box goes back to the value in effect, so the state and box stay in step. Graph-window callbacks
 * also drive the drawing area through axesOps, and deleteWindows tears all three windows down.
 */
#include "app/callbacks.h"
#include "app/interval_limit.h"

#include "platform/console.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/layout.h"
#include "platform/text.h"
#include "state/state.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

// ---- helpers shared by the callbacks

bool is(const Opt& o, double v) { return o && *o == v; }

Handles& record(const CommandCall& c) {
    // A callback that needs a control stops here with an Error when the call carries no handle
    // record, before it changes any state.
    if (!c.handles) throw Error("The callback needs the window's handle record.");
    return *c.handles;
}

// The value of an option switch, to change in place; the switches must be set.
double& switchValue(SharedState& s, Switch w) {
    // CHECK.find gives null for a switch that is not set; the error then reads like the other
    // index errors in this file.
    double* value = s.CHECK.find(w);
    if (!value) throw Error("Index exceeds matrix dimensions.");
    return *value;
}

// 0 becomes 1, 1 becomes 0, any other value stays.
void toggleSwitch(SharedState& s, Switch w) {
    // A switch holding any value other than 0 or 1 is left as it is, yet callers such as
    // packetTypeFilter still refresh afterwards.
    double& value = switchValue(s, w);
    if (value == 0) value = 1;
    else if (value == 1) value = 0;
}

// "off" becomes "on", "on" becomes "off"; returns the new mark.
bool toggleMark(Control& c) {
    c.setChecked(!c.checked());
    return c.checked();
}

void checkInfo(Handles* h, double scope) { registry().call("check_info", Args{h, scope}); }

// odrysuj with the callback's own control, its record and its further arguments.
void redraw(const CommandCall& c) {
    // The arguments start with the control and the record, and the callback's further arguments
    // follow in their order, so odrysuj receives what the callback itself was given.
    Args a{c.h, c.handles};
    a.insert(a.end(), c.further.begin(), c.further.end());
    registry().call("odrysuj", a);
}

void refreshAll(const CommandCall& c) {
    // Information is refreshed, with scope 2, before the graphs are redrawn.
    checkInfo(c.handles, 2);
    redraw(c);
}

// Text of a stored value: with PREC significant digits, or the default form; empty when
// the value is not set.
std::string precText(const Opt& v) { return v ? num2str(*v, static_cast<int>(shared().PREC)) : std::string(); }
// Unlike precText, this ignores PREC and uses num2str's default form, for whole-number values such
// as node numbers, bin counts and flow ids.
std::string plainText(const Opt& v) { return v ? num2str(*v) : std::string(); }

// Histogram bin edges as the box shows them: the default form of each, one blank between.
std::string edgesText(const std::vector<double>& edges) {
    std::string out;
    for (double e : edges) out += (out.empty() ? "" : " ") + num2str(e);
    return out;
}

// The box's text as one number (a text of anything else gives none).
Opt boxNumber(Control& box) { return str2scalar(box.string()); }

// A refused value: one console line naming the box, the text typed and what the box takes;
// the box shows the value in effect again.
void refuse(Control& box, const std::string& name, const std::string& accepted, const std::string& inEffect) {
    say(message("ERROR: {} {} refused: {}.", name, Quoted{box.string()}, accepted));
    box.setString(inEffect);
}

const char* const kNoTrace = "no trace is loaded";

// Current node and start node: the value rounded (halves away from zero), accepted when it
// is a node of the trace; the box then shows the stored node.
bool nodeBox(Control& box, Opt& node, const std::string& name) {
    SharedState& s = shared();
    Opt v = boxNumber(box);
    // Rounding happens before the range check, so with LNOD 5 a typed 3.6 is stored and shown as
    // 4, while 4.5 rounds to 5 and is refused.
    if (v) v = std::round(*v);
    // The open bounds -1 and LNOD admit, after rounding, exactly the nodes 0 to LNOD-1; an unset
    // LNOD refuses everything.
    if (v && s.LNOD && *v > -1 && *v < *s.LNOD) {
        node = v;
        box.setString(num2str(*v));
        return true;
    }
    refuse(box, name,
           s.LNOD && *s.LNOD >= 1 ? "a node number from 0 to " + num2str(*s.LNOD - 1) + " is accepted" : kNoTrace,
           precText(node));
    return false;
}

// Flips the mark of the clicked item (Value) of a list box whose items are "+" or "-"
// followed by the item text; stores and shows the new list.
void flipItem(Control& box, std::string& list, const std::string& itemText) {
    // An empty list yields no items rather than one empty item, so any click on it fails the range
    // check below.
    auto items = list.empty() ? std::vector<std::string>{} : split(list, '|');
    size_t k = static_cast<size_t>(box.value1());
    // The control's value is the 1-based position of the clicked item; 0 or a position past the
    // last item throws.
    if (k < 1 || k > items.size()) throw Error("Index exceeds matrix dimensions.");
    std::string& it = items[k - 1];
    // Only an item equal to "-" plus the text becomes "+" plus the text; any other item becomes
    // "-" plus the text, e.g. "-tcp" becomes "+tcp" and "+tcp" becomes "-tcp".
    it = (it == "-" + itemText ? "+" : "-") + itemText;
    list = join(items, "|");
    box.setString(list);
    // The selection is set back to the clicked item after the list text has been replaced.
    box.setValue(static_cast<double>(k));
}

// Turns the 1-based clicked position into an index into a parallel array (PAKIETY or PAKROZ), with
// the same range check as flipItem.
size_t clickedIndex(Control& box, size_t count) {
    size_t k = static_cast<size_t>(box.value1());
    if (k < 1 || k > count) throw Error("Index exceeds matrix dimensions.");
    return k - 1;
}

// ---- the main window's callbacks

void currentNodeBox(const CommandCall& c) {
    Handles& h = record(c);
    if (!nodeBox(h["aktwez"], shared().AKTWEZ, "Current node")) return;
    checkInfo(c.handles, 0);
    // Redraws only when CZY3D is set and exactly 0; an unset CZY3D skips the redraw.
    if (is(shared().CZY3D, 0)) redraw(c);
}

void startNodeBox(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    if (!nodeBox(h["startwez"], s.STARTWEZ, "Start node")) return;
    // Information depends on the start node only while the start-node filter is on.
    if (s.CHECK.on(Switch::StartNodeFilter)) checkInfo(c.handles, 0);
    if (is(s.CZY3D, 0)) redraw(c);
}

void packetTypeFilter(const CommandCall& c) {
    toggleSwitch(shared(), Switch::PacketTypeFilter);
    refreshAll(c);
}

void startNodeFilter(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    double& filter = switchValue(s, Switch::StartNodeFilter);
    if (filter == 0) {
        filter = 1;
    } else if (filter == 1) {
        // Switching the filter off also clears the direct-connection mark, because
        // directConnection acts only while this filter is on.
        if (h["directcon"].checked()) h["directcon"].setChecked(false);
        filter = 0;
    }
    checkInfo(c.handles, 0);
    if (is(s.CZY3D, 0)) redraw(c);
}

void packetTypeClick(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h["listapak"];
    flipItem(box, s.pole, s.PAKIETY[clickedIndex(box, s.PAKIETY.size())]);
    // Marks are stored either way, but the views follow them only while the packet-type filter is
    // on.
    if (s.CHECK.on(Switch::PacketTypeFilter)) refreshAll(c);
}

void packetSizeClick(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h["psize"];
    // Sizes are matched by their default num2str text, which must equal the text used when the
    // list was built.
    flipItem(box, s.rozpak, num2str(s.PAKROZ[clickedIndex(box, s.PAKROZ.size())]));
    if (s.CHECK.on(Switch::PacketSizeFilter)) refreshAll(c);
}

void throughputIntervalBox(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h["bandinterval"];
    Opt v = boxNumber(box);
    const auto& t = s.cols.C2;
    // The last event time is the largest of column C2, not its final element; an empty column
    // gives none.
    const Opt last = t.empty() ? Opt{} : Opt{*std::max_element(t.begin(), t.end())};
    // Both bounds are strict: with a last time of 12.5, 0.1 is accepted and 12.5 is refused.
    if (!(v && last && *v > 0 && *v < *last)) {
        refuse(box, "Throughput interval",
               last ? "an interval above 0 and below the last event time " + precText(last) + " is accepted" : kNoTrace,
               precText(s.BANDI));
        return;
    }
    // A length inside the range can still cut the trace's span into more intervals than the grid
    // allows; such a length is refused with its own message.
    if (tooManyIntervals(s, *v)) {
        say(message("ERROR: The throughput interval {}", tooManyIntervalsText(box.string())));
        box.setString(precText(s.BANDI));
        return;
    }
    s.BANDI = v;
    // Only a single 2-D graph whose first tag is "bandwidth" depends on this interval, so only
    // then is it redrawn.
    if (is(s.CZY3D, 0) && is(s.LICZBAWYK, 1) && !s.WYKRESTAG.empty() && s.WYKRESTAG.front() == "bandwidth")
        redraw(c);
}

void timeIntervalFilter(const CommandCall& c) {
    toggleMark(record(c)["timeint"]);
    refreshAll(c);
}

// Start and end time: any value before a trace is loaded; afterwards a time of at least 0
// on the right side of the other end.
void timeBox(const CommandCall& c, const std::string& tag, bool start) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h[tag];
    Opt v = boxNumber(box);
    Opt& mine = start ? s.TSTART : s.TEND;
    const Opt& other = start ? s.TEND : s.TSTART;
    // Before any trace is loaded any text is stored, even one that is not a number, which leaves
    // the time unset.
    if (s.cols.C2.empty()) {
        mine = v;
    } else if (v && other && *v >= 0 && (start ? *v < *other : *v > *other)) {
        mine = v;
    } else {
        refuse(box, start ? "Start time" : "End time",
               std::string("a time of at least 0 and ") + (start ? "below the end time " : "above the start time ") +
                   (other ? precText(other) : std::string("(not set)")) + " is accepted",
               precText(mine));
        return;
    }
    // The times affect the views only while the time-interval filter is marked.
    if (h["timeint"].checked()) refreshAll(c);
}

void startTimeBox(const CommandCall& c) { timeBox(c, "starttime", true); }
void endTimeBox(const CommandCall& c) { timeBox(c, "endtime", false); }

void directConnection(const CommandCall& c) {
    Handles& h = record(c);
    // While the start-node filter is off, the click changes nothing, not even the mark.
    if (!shared().CHECK.on(Switch::StartNodeFilter)) return;
    toggleMark(h["directcon"]);
    checkInfo(c.handles, 0);
    redraw(c);
}

// Bin count: a whole number of at least one bin (a count below 1 would leave the
// histograms without bins) and at most the limit the script option keeps too.
void histogramBinsBox(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h["numdelint"];
    Opt v = boxNumber(box);
    // Greater than 0 with a floor of at least 1 means at least 1: 0.5 is refused, 3.7 passes.
    if (!(v && *v > 0 && std::floor(*v) >= 1)) {
        refuse(box, "Histogram bins", "a number of bins from 1 to " + num2str(kMaxHistogramBins) + " is accepted",
               plainText(s.NUMDELINT));
        return;
    }
    if (std::floor(*v) > kMaxHistogramBins) {
        say(message("ERROR: The number of histogram bins {} is more than {}.", Unquoted{box.string()},
                    num2str(kMaxHistogramBins)));
        box.setString(plainText(s.NUMDELINT));
        return;
    }
    // The count is rounded down, so 3.7 becomes 3 bins.
    s.NUMDELINT = std::floor(*v);
    box.setString(plainText(s.NUMDELINT));   // the count in effect, rounded down
    redraw(c);
}

void countOnce(const CommandCall& c) {
    // The switch mirrors the new mark, 1 for marked and 0 for not.
    switchValue(shared(), Switch::CountOnce) = toggleMark(record(c)["liczpakietraz"]) ? 1 : 0;
    refreshAll(c);
}

void histogramEdgesBox(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h["histintervals"];
    auto p = str2num(box.string());
    // Every edge must be at least 0, and equal neighbours pass is_sorted: "0 1 1 5" is accepted,
    // "0 5 2" and an empty text are refused.
    if (p.empty() || std::any_of(p.begin(), p.end(), [](double x) { return x < 0; }) ||
        !std::is_sorted(p.begin(), p.end())) {
        refuse(box, "Histogram bin edges", "edges of at least 0 in ascending order are accepted",
               edgesText(s.HISTINTERVALS));
        return;
    }
    s.HISTINTERVALS = p;
    // The graph window's record is looked up through its window first, then the stored one; the
    // redraw waits for its usehistint mark.
    Handles* g = handlesOf(s.gfig);
    if (!g) g = s.ghandles;
    if (g && g->has("usehistint") && (*g)["usehistint"].checked()) redraw(c);
}

void closeRequest(const CommandCall&) { deleteWindows(); }

void flowIdBox(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    Control& box = h["flowid"];
    Opt v = boxNumber(box);
    const auto& f = s.FID;
    // Without flow ids the bounds are 0 but go unused, since an empty FID refuses every value
    // below.
    const double lo = f.empty() ? 0 : *std::min_element(f.begin(), f.end());
    const double hi = f.empty() ? 0 : *std::max_element(f.begin(), f.end());
    // Both bounds are inclusive, so with ids 3 to 7 both 3 and 7 are accepted.
    if (!(v && !f.empty() && *v >= lo && *v <= hi)) {
        refuse(box, "Flow id",
               f.empty()   ? std::string(kNoTrace)
               : lo == hi ? "only the flow id " + num2str(lo) + " is accepted"
                          : "a flow id from " + num2str(lo) + " to " + num2str(hi) + " is accepted",
               plainText(s.FLOWID));
        return;
    }
    s.FLOWID = v;
    if (h["flowidoption"].checked()) refreshAll(c);
}

void flowIdFilter(const CommandCall& c) {
    toggleMark(record(c)["flowidoption"]);
    refreshAll(c);
}

void popupChange(const CommandCall& c) { refreshAll(c); }

void packetSizeFilter(const CommandCall& c) {
    toggleSwitch(shared(), Switch::PacketSizeFilter);
    refreshAll(c);
}

void selectAllSizes(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    // Only a SELSIZE of exactly 0 selects all; 1, any other value or an unset SELSIZE deselects
    // all.
    bool selectAll = is(s.SELSIZE, 0);
    auto items = s.rozpak.empty() ? std::vector<std::string>{} : split(s.rozpak, '|');
    for (auto& it : items)
        if (!it.empty() && it[0] == (selectAll ? '-' : '+')) it[0] = selectAll ? '+' : '-';
    s.rozpak = join(items, "|");
    s.SELSIZE = selectAll ? 1 : 0;
    h["psize"].setString(s.rozpak);
    refreshAll(c);
}

void turboMode(const CommandCall& c) {
    switchValue(shared(), Switch::Turbo) = toggleMark(record(c)["turbo"]) ? 1 : 0;
    refreshAll(c);
}

void swapNodes(const CommandCall& c) {
    Handles& h = record(c);
    SharedState& s = shared();
    // The two stored nodes trade places unchecked, since each was already accepted as a node of
    // the same trace.
    std::swap(s.AKTWEZ, s.STARTWEZ);
    h["aktwez"].setString(plainText(s.AKTWEZ));
    h["startwez"].setString(plainText(s.STARTWEZ));
    refreshAll(c);
}

// ---- the graph window's callbacks

// A menu item that mirrors an option switch: the callback decides by the switch, not by the
// mark, and sets both. Returns 1 when switched on, 0 when off, -1 when nothing changed.
int toggleSwitchAndMark(const CommandCall& c, const std::string& tag, Switch w) {
    Control& item = record(c)[tag];
    double& value = switchValue(shared(), w);
    // The switch, not the mark, decides, so a mark out of step with its switch is corrected here.
    if (value == 0) { item.setChecked(true); value = 1; return 1; }
    if (value == 1) { item.setChecked(false); value = 0; return 0; }
    // A switch holding neither 0 nor 1 leaves both mark and switch unchanged.
    return -1;
}

// Asks the drawing area for an operation, when the graph framework has installed one.
template <class F, class... A>
void onAxes(const F& op, A&&... a) {
    // An operation that the graph framework has not installed tests false, and the request is
    // dropped.
    if (op) op(std::forward<A>(a)...);
}

void severalGraphs(const CommandCall& c) {
    const int switched = toggleSwitchAndMark(c, "nwykresy", Switch::SeveralGraphs);
    // Hold follows the switch: on when several graphs are allowed, off when not.
    if (switched >= 0) onAxes(axesOps().hold, switched == 1);
}

void autoRedraw(const CommandCall& c) { toggleSwitchAndMark(c, "autozmwyk", Switch::AutoRedraw); }

// The mark toggled, then the graphs redrawn, at every click.
void markAndRedraw(const CommandCall& c, const std::string& tag) {
    toggleMark(record(c)[tag]);
    redraw(c);
}

void markOnly(const CommandCall& c, const std::string& tag) { toggleMark(record(c)[tag]); }

void minorGrid(const CommandCall& c) {
    Handles& h = record(c);
    if (toggleMark(h["addminorgrid"])) {
        // The minor and major grids exclude each other, so marking one clears the other's mark.
        if (h["addmajorgrid"].checked()) h["addmajorgrid"].setChecked(false);
        onAxes(axesOps().minorGrid);
    } else {
        onAxes(axesOps().gridOff);
    }
}

void majorGrid(const CommandCall& c) {
    Handles& h = record(c);
    if (toggleMark(h["addmajorgrid"])) {
        if (h["addminorgrid"].checked()) {
            h["addminorgrid"].setChecked(false);
            // The minor grid is switched off before the major grid is drawn only when it was
            // marked.
            onAxes(axesOps().gridOff);
        }
        onAxes(axesOps().majorGrid);
    } else {
        onAxes(axesOps().gridOff);
    }
}

// Zoom and legend switch on only while 2-D graphs are on show.
bool graphsOnShow() {
    SharedState& s = shared();
    // LICZBAWYK must be set and nonzero and CZY3D exactly 0.
    return s.LICZBAWYK && *s.LICZBAWYK != 0 && is(s.CZY3D, 0);
}

void zoomMode(const CommandCall& c) {
    Control& item = record(c)["zoomon"];
    // Turning zoom off is always allowed; turning it on only while graphsOnShow holds, otherwise
    // the click does nothing.
    if (item.checked()) {
        item.setChecked(false);
        onAxes(axesOps().zoom, false);
    } else if (graphsOnShow()) {
        item.setChecked(true);
        onAxes(axesOps().zoom, true);
    }
}

void legend(const CommandCall& c) {
    Handles& h = record(c);
    Control& item = h["legenda"];
    if (item.checked()) {
        item.setChecked(false);
        onAxes(axesOps().legendOff);
    } else if (graphsOnShow()) {
        item.setChecked(true);
        onAxes(axesOps().legend);
    }
    // Zoom mode is requested again after any legend change while zoom is marked.
    if (h["zoomon"].checked()) onAxes(axesOps().zoom, true);
}

void saveOnRedraw(const CommandCall& c, const std::string& tag) {
    // Redraws only when switched on, so the graphs are saved on that redraw.
    if (toggleMark(record(c)[tag])) redraw(c);
}

void axisLabel(const CommandCall& c, const std::string& box, char axis) {
    // The title box uses 't' as its axis letter, as the table's tytul_Callback entry shows.
    onAxes(axesOps().label, axis, record(c)[box].string());
}

void nothing(const CommandCall&) {}

// ---- the statistics window's callbacks

void saveInfoFiles(const CommandCall& c) {
    // Information files are written at once only when the option is switched on.
    if (toggleMark(record(c)["zapisuj_info"])) registry().call("zapisz_info", Args{c.handles});
}

void autoInfoRefresh(const CommandCall& c) { toggleSwitchAndMark(c, "autozminf", Switch::AutoInfoRefresh); }

} // namespace

const CallbackTable& mainCallbacks() {
    // Built once on first use and shared afterwards; four names share popupChange, which only
    // refreshes.
    static const CallbackTable t = {
        {"edit4_Callback", currentNodeBox},
        {"startwez_Callback", startNodeBox},
        {"pakcheck_Callback", packetTypeFilter},
        {"startcheck_Callback", startNodeFilter},
        {"listapak_Callback", packetTypeClick},
        {"bandinterval_Callback", throughputIntervalBox},
        {"timeint", timeIntervalFilter},
        {"starttime_Callback", startTimeBox},
        {"endtime_Callback", endTimeBox},
        {"directcon", directConnection},
        {"numdelint_Callback", histogramBinsBox},
        {"liczpakietraz", countOnce},
        {"histintervals_Callback", histogramEdgesBox},
        {"figure1_CloseRequestFcn", closeRequest},
        {"flowid_Callback", flowIdBox},
        {"flowidoption", flowIdFilter},
        {"stracelevel_Callback", popupChange},
        {"dtracelevel_Callback", popupChange},
        {"psizetxt_Callback", packetSizeFilter},
        {"psize_Callback", packetSizeClick},
        {"selsizebut_Callback", selectAllSizes},
        {"turbo_Callback", turboMode},
        {"zamien_Callback", swapNodes},
        {"ackpkt_Callback", popupChange},
        {"sentpkt_Callback", popupChange},
    };
    return t;
}

const CallbackTable& graphCallbacks() {
    // The graph and statistics windows' close requests map to nothing, so only the main window's
    // close request deletes the windows.
    static const CallbackTable t = {
        {"nwykresy", severalGraphs},
        {"autozmwyk", autoRedraw},
        {"usehistint", [](const CommandCall& c) { markAndRedraw(c, "usehistint"); }},
        {"markgraph", [](const CommandCall& c) { markOnly(c, "markgraph"); }},
        {"addminorgrid", minorGrid},
        {"addmajorgrid", majorGrid},
        {"zoomon", zoomMode},
        {"legenda", legend},
        {"zapisuj_wyk", [](const CommandCall& c) { saveOnRedraw(c, "zapisuj_wyk"); }},
        {"zapisz_stat_wyk", [](const CommandCall& c) { saveOnRedraw(c, "zapisz_stat_wyk"); }},
        {"logscalex", [](const CommandCall& c) { markAndRedraw(c, "logscalex"); }},
        {"logscaley", [](const CommandCall& c) { markAndRedraw(c, "logscaley"); }},
        {"logscalez", [](const CommandCall& c) { markAndRedraw(c, "logscalez"); }},
        {"figure1_CloseRequestFcn", nothing},
        {"xlabel_Callback", [](const CommandCall& c) { axisLabel(c, "xlabel", 'x'); }},
        {"ylabel_Callback", [](const CommandCall& c) { axisLabel(c, "ylabel", 'y'); }},
        {"zlabel_Callback", [](const CommandCall& c) { axisLabel(c, "zlabel", 'z'); }},
        {"tytul_Callback", [](const CommandCall& c) { axisLabel(c, "tytul", 't'); }},
    };
    return t;
}

const CallbackTable& statsCallbacks() {
    static const CallbackTable t = {
        {"zapisuj_info", saveInfoFiles},
        {"autozminf", autoInfoRefresh},
        {"figure1_CloseRequestFcn", nothing},
    };
    return t;
}

void deleteWindows() {
    SharedState& s = shared();
    // Windows go in the order statistics, graph, main, and an unset pointer is skipped, so a
    // second call does nothing.
    for (QWidget** w : {&s.sfig, &s.gfig, &s.fig}) {
        if (!*w) continue;
        QWidget* win = *w;
        *w = nullptr;
        win->hide();
        win->deleteLater();
    }
    // The handle records are cleared only after all windows have been handed to deleteLater.
    s.shandles = nullptr;
    s.ghandles = nullptr;
    s.fhandles = nullptr;
}

} // namespace zk
