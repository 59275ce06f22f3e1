#include "plot/draw.h"

#include "plot/description.h"
#include "plot/histc.h"
#include "plot/view.h"
#include "plot/marks.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/text.h"

#include <qcustomplot.h>

#include <QObject>

#include <cmath>

namespace zk {

namespace {

// Keeps the points whose value in `key` is above 0 (and the same points of the lists
// `along`, those not null).
void keepPositive(std::vector<double>& key, std::initializer_list<std::vector<double>*> along) {
    size_t out = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        if (!(key[i] > 0)) continue;
        key[out] = key[i];
        for (std::vector<double>* v : along)
            if (v) (*v)[out] = (*v)[i];
        ++out;
    }
    key.resize(out);
    for (std::vector<double>* v : along)
        if (v) v->resize(out);
}

// Keeps the points whose value in `key` is above 0 (and the same points of `along`) and
// takes the logarithm of that value.
void keepPositiveLog(std::vector<double>& key, std::initializer_list<std::vector<double>*> along) {
    keepPositive(key, along);
    for (double& k : key) k = std::log(k);
}

int digits(const SharedState& s) { return static_cast<int>(s.PREC); }

bool histogram(const SharedState& s) { return val(s.HIST, 0) != 0; }

// A line through the points whose x and y are both finite (values read back from a graph
// file may be inf or nan): the others are not drawn and leave the axes to the rest. A line
// of one data point, alone or over and over, is marked so.
PlotHandle addLine(GraphView& v, const std::vector<double>& x, const std::vector<double>& y, bool probabilities) {
    auto finite = [&](size_t i) { return std::isfinite(x[i]) && std::isfinite(y[i]); };
    auto onePoint = [](const std::vector<double>& px, const std::vector<double>& py) {
        for (size_t i = 1; i < px.size(); ++i)
            if (px[i] != px[0] || py[i] != py[0]) return false;
        return !px.empty();
    };
    size_t i = 0;
    while (i < x.size() && finite(i)) ++i;
    if (i == x.size()) return v.addCurve(x, y, {.onePoint = onePoint(x, y), .probabilities = probabilities});
    std::vector<double> fx(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(i));
    std::vector<double> fy(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(i));
    for (; i < x.size(); ++i)
        if (finite(i)) {
            fx.push_back(x[i]);
            fy.push_back(y[i]);
        }
    return v.addCurve(fx, fy, {.onePoint = onePoint(fx, fy), .probabilities = probabilities});
}

// The bars of a histogram's rows whose left edges are drawn as they stand (logarithms
// already taken), judged as drawn: with a logarithmic y axis only rows of a count above 0
// are drawn, and each bar's height is the logarithm of its count (rows that are one value:
// of their total).
Bars barsDrawn(std::vector<double> left, std::vector<double> count, BarSpans spans, bool lnY, int digits) {
    if (!lnY) return barsOf(left, count, spans, digits);
    keepPositive(count, {&left, &spans.right});
    Bars bars = barsOf(left, count, spans, digits);
    for (double& h : bars.height) h = std::log(h);
    return bars;
}

// Draws the values (x and y as they stand) as a line, or as the bars given.
Drawn drawAs(SharedState& s, std::vector<double> x, std::vector<double> y, Handles& handles, const Meaning& meaning,
             const std::optional<Bars>& bars) {
    Drawn d;
    if (GraphView* v = graphView(handles)) {
        if (!histogram(s)) d.plot = addLine(*v, x, y, meaning.probabilities);
        else if (bars) d.plot = v->addBars(*bars);
        else d.plot = v->addBars(barsOf(x, y, meaning.bars ? *meaning.bars : rowSpans(x), digits(s)));
    }
    d.x = std::move(x);
    d.y = std::move(y);
    return d;
}

} // namespace

char slotColour(const SharedState& s, int slot) {
    static const std::string fallback = "bmcrgky";
    const std::string& letters = s.KOLORY.empty() ? fallback : s.KOLORY;
    if (slot < 1 || static_cast<size_t>(slot) > letters.size())
        throw Error(message("Graph slot {} has no colour.", slot));
    return letters[static_cast<size_t>(slot - 1)];
}

Drawn rysuj(SharedState& s, std::vector<double> x, std::vector<double> y, Handles& handles, Meaning meaning) {
    if (x.size() != y.size()) throw Error("The x and y values of a graph differ in length.");
    const bool lnX = isChecked(handles, "logscalex"), lnY = isChecked(handles, "logscaley");
    std::optional<Bars> bars;
    if (histogram(s)) {
        if (!meaning.bars || meaning.bars->right.size() != x.size()) meaning.bars = rowSpans(x);
        std::vector<double>& right = meaning.bars->right;
        if (lnX) {
            keepPositiveLog(x, {&y, &right});
            for (double& r : right) r = std::log(r);
        }
        bars = barsDrawn(x, y, *meaning.bars, lnY, digits(s));
    } else if (lnX) {
        keepPositiveLog(x, {&y});
    }
    if (lnY) keepPositiveLog(y, {&x});
    Drawn d = drawAs(s, std::move(x), std::move(y), handles, meaning, bars);
    d.lnX = lnX;
    d.lnY = lnY;
    return d;
}

Drawn drawValues(SharedState& s, std::vector<double> x, std::vector<double> y, Handles& handles, const Meaning& meaning) {
    if (x.size() != y.size()) throw Error("The x and y values of a graph differ in length.");
    return drawAs(s, std::move(x), std::move(y), handles, meaning, std::nullopt);
}

std::string lnLabel(const std::string& label) { return label.empty() ? label : "ln(" + label + ")"; }

Matrix rysuj3d(SharedState& s, Matrix m, Handles& handles) {
    if (isChecked(handles, "logscalez"))
        for (double& e : m.v) e = e > 0 ? std::log(e) : 0.0;
    if (GraphView* v = graphView(handles)) v->show3D(m);
    (void)s;
    return m;
}

PlotHandle wykrespusty(SharedState& s, Handles& handles) {
    GraphView* v = graphView(handles);
    if (!v) return nullptr;
    const std::vector<double>& t = s.cols.C2;
    return v->addCurve(t, std::vector<double>(t.size(), 0.0), {.onePoint = false});
}

void plot_info(SharedState& s, const std::string& description, const Value& event, PlotHandle plot, Handles& handles,
               const std::optional<std::string>& shownAs) {
    GraphView* v = graphView(handles);
    const bool several = s.CHECK.on(Switch::SeveralGraphs), redraw = redrawEvent(event);
    // the slot of the graph list the graph takes: COL (IND in a redraw) in several-graphs mode
    const int slot = several ? static_cast<int>(val(redraw ? s.IND : s.COL, 1)) : 1;
    const std::string entry = trimRight(description);
    if (v) {
        // the graph that had the slot goes before the axes are fitted
        v->setSlot(plot, slot, shownAs ? trimRight(*shownAs) : entry);
        v->setDigits(static_cast<int>(s.PREC));
        v->axisTight();
    }
    setCheckMark(handles, "zoomon", true);
    setCheckMark(handles, "legenda", true);
    bool bars = val(s.HIST, 0) == 1;
    if (v && !bars && isChecked(handles, "markgraph")) GraphView::setMarkers(plot);
    if (v) {
        bool minor = isChecked(handles, "addminorgrid"), major = isChecked(handles, "addmajorgrid");
        if (minor || major) v->setGrid(minor || v->minorGrid(), major || v->majorGrid());
    }
    if (several) {
        if (v) v->setHold(true);
        setSlot(s.WYKRESY, slot, entry);
        GraphView::setColour(plot, slotColour(s, slot), bars);
        if (!redraw) {
            s.COL = slot + 1;
            s.LICZBAWYK = val(s.LICZBAWYK) + 1;
            if (*s.LICZBAWYK >= 8) s.LICZBAWYK = 7;
            if (*s.COL >= 8) s.COL = 1;
            if (v) v->showLegend();
        } else if (val(s.LICZBAWYK) > 1) {
            s.IND = slot + 1;
        }
    } else {
        s.LICZBAWYK = 1;
        s.WYKRESY = {entry};
        s.COL = 2;
        if (v) v->showLegend();
        GraphView::setColour(plot, 'b', bars);
    }
    if (v) v->setZoom(true);
}

void xylabel(const std::string& xlabel, const std::string& ylabel, Handles& handles) {
    if (GraphView* v = graphView(handles)) {
        v->setXLabel(xlabel);
        v->setYLabel(ylabel);
    }
    if (Control* c = handles.find("xlabel")) c->setString(xlabel);
    if (Control* c = handles.find("ylabel")) c->setString(ylabel);
}

namespace {
// The label and title boxes and their captions, in the order they are hidden and shown.
const char* const kBoxes[] = {"xlabeltxt", "ylabeltxt", "zlabeltxt", "xlabel", "ylabel", "zlabel", "tytultxt", "tytul"};
} // namespace

void osieoff(Handles& handles, int shown) {
    if (shown != 0 && shown != 1) return;
    for (const char* tag : kBoxes)
        if (Control* c = handles.find(tag)) c->setVisible(shown == 1);
}

void showBoxesLater(Handles& handles) noexcept {
    try {
        // the call belongs to a box's widget: closing the window drops it with the handles
        for (const char* tag : kBoxes)
            if (const Control* c = handles.find(tag); c && c->object()) {
                QMetaObject::invokeMethod(c->object(), [&handles] { osieoff(handles, 1); }, Qt::QueuedConnection);
                return;
            }
    } catch (...) {
        // no memory to queue the call: the boxes stay hidden until the next picture is taken
    }
}

void czyscosie(SharedState& s) {
    if (val(s.CZY3D) == 1) {
        if (s.ghandles)
            if (GraphView* v = graphView(*s.ghandles)) {
                v->reset();
                v->setZoom(true);
                v->setHold(false);
                v->setRotation(false);
            }
        resetGraphList(s);
        s.LICZBAWYK = 0;
    }
    s.CZY3D = 0;
}

void hold(Handles& handles, bool on) {
    if (GraphView* v = graphView(handles)) v->setHold(on);
}

void finish3d(const std::string& title, size_t n, Handles& handles) {
    GraphView* v = graphView(handles);
    if (!v) return;
    v->setTitle(title);
    std::vector<std::string> ticks;
    for (size_t k = 0; k <= n; ++k) ticks.push_back(std::to_string(k));
    v->set3DTickLabels(ticks, ticks);
    v->setRotation(true);
    v->setZoom(false);
    v->axisTight();
}

} // namespace zk
