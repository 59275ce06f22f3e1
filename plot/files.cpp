#include "plot/files.h"

#include "plot/description.h"
#include "plot/draw.h"
#include "plot/export.h"
#include "plot/lines.h"
#include "plot/view.h"
#include "platform/console.h"
#include "plot/marks.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/message.h"
#include "platform/numeric.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zk {

namespace {

bool threeD(const SharedState& s) { return val(s.CZY3D) == 1; }

std::string withoutLineFeeds(std::string text) {
    std::erase(text, '\n');
    return text;
}

// A text file being written through one buffer into a new file that replaces the name
// when complete (platform/files.h): every failure (create, write, close, rename) is raised
// with its text, and a failed file leaves the earlier one in place.
class OutFile {
public:
    explicit OutFile(const std::string& path) : file_(path), buf_(kBlock) {}
    void line(std::string_view text) {
        char* p = room(text.size() + 1);
        p = std::copy(text.begin(), text.end(), p);
        *p++ = '\n';
        used_ = static_cast<size_t>(p - buf_.data());
    }
    // Text as it stands, line feeds included; a long one (a part of a data file) goes to the
    // file as it is, without a copy into the buffer.
    void text(std::string_view t) {
        if (t.size() >= kBlock / 4) {
            flush();
            file_.write(t);
            return;
        }
        char* p = room(t.size());
        std::copy(t.begin(), t.end(), p);
        used_ += t.size();
    }
    void close() {
        flush();
        file_.commit();
    }

private:
    static constexpr size_t kBlock = 1 << 18;
    // Where the next n characters go, the buffer written out first when they do not fit.
    char* room(size_t n) {
        if (used_ + n > buf_.size()) {
            flush();
            if (n > buf_.size()) buf_.resize(n);
        }
        return buf_.data() + used_;
    }
    void flush() {
        file_.write(std::string_view(buf_.data(), used_));
        used_ = 0;
    }
    NewFile file_;
    std::vector<char> buf_;
    size_t used_ = 0;
};

void statsBlock(OutFile& out, const char* axis, const std::vector<double>& v, int prec) {
    out.line(std::string(axis) + " AXIS VALUES STATISTICS:");
    auto value = [&](double x) { return v.empty() ? std::string("N/A") : fixed(x, prec); };
    out.line("Minimum: " + value(minOf(v)));
    out.line("Average: " + value(mean(v)));
    out.line("Maximum: " + value(maxOf(v)));
    out.line("Standard deviation: " + value(stddev(v)));
    out.line("Median: " + value(median(v)));
}

void requireShape(const GraphData& data, bool cells) {
    if ((data.shape == GraphData::Shape::Cells) != cells)
        throw Error(cells ? Message("A 3-D graph needs its node-pair matrix.")
                          : Message("A 2-D graph cannot be saved as a matrix."));
}

int precision(const SharedState& s) { return static_cast<int>(s.PREC); }

// Runs one guarded file step, which writes `what`: a failure prints its text and message 14.
template <class F>
void guarded(const Message& what, F step) {
    try {
        step();
    } catch (const std::exception& e) {
        say(errorText(e, what));
        bledy(14);
    }
}

} // namespace

std::string graphDataPath(const SharedState& s, const std::string& description) {
    return s.katalog + s.plik + "-" + fileStem(description, threeD(s)) + ".zkn";
}

std::string graphStatsPath(const SharedState& s, const std::string& description) {
    return s.katalog + s.plik + "-STATS-" + fileStem(description, threeD(s)) + ".zkn";
}

void writeGraphData(const std::string& path, const GraphData& data, int prec) {
    OutFile out(path);
    switch (data.shape) {
    case GraphData::Shape::Empty:
        out.line("0");
        break;
    case GraphData::Shape::Points:
        if (data.x.size() != data.y.size()) throw Error("The x and y values of a graph differ in length.");
        pointLines(data.x, data.y, prec, [&](std::string_view t) { out.text(t); });
        break;
    case GraphData::Shape::Cells:
        cellLines(data.cells, prec, [&](std::string_view t) { out.text(t); });
        break;
    }
    out.close();
}

void writeGraphStats(const std::string& path, const GraphData& data, int prec) {
    OutFile out(path);
    switch (data.shape) {
    case GraphData::Shape::Empty:
        statsBlock(out, "X", {0.0}, prec);
        break;
    case GraphData::Shape::Points:
        statsBlock(out, "X", data.x, prec);
        statsBlock(out, "Y", data.y, prec);
        break;
    case GraphData::Shape::Cells: {
        const Matrix& m = data.cells;
        std::vector<double> rows, cols;
        rows.reserve(m.n * m.n);
        cols.reserve(m.n * m.n);
        for (size_t i = 0; i < m.n; ++i)
            for (size_t j = 0; j < m.n; ++j) {
                rows.push_back(static_cast<double>(i));
                cols.push_back(static_cast<double>(j));
            }
        statsBlock(out, "X", rows, prec);
        statsBlock(out, "Y", cols, prec);
        statsBlock(out, "Z", m.v, prec);
        break;
    }
    }
    out.close();
}

void zapisz_wykres(SharedState& s, const GraphData& data, const std::string& description, Handles& handles) {
    std::string text = description;
    if (threeD(s)) {
        text = withoutLineFeeds(text);
        if (Control* t = handles.find("tytul")) t->setString(text);
    }
    if (isChecked(handles, "zapisuj_wyk")) {
        const std::string path = graphDataPath(s, text);
        guarded(message("the graph data file {}", path), [&] {
            requireShape(data, threeD(s));
            writeGraphData(path, data, precision(s));
        });
    }
    if (isChecked(handles, "zapisz_stat_wyk")) {
        const std::string path = graphStatsPath(s, text);
        guarded(message("the graph statistics file {}", path), [&] {
            requireShape(data, threeD(s));
            writeGraphStats(path, data, precision(s));
        });
    }
}

std::string loadedDescription(const std::string& name) {
    return replaceAll(replaceAll(name, "_", ":"), ".zkn", "");
}

namespace {

// The numbers of one line; raises an error naming the line when a field is no number
// ("nan", "inf" and a number past the range of a double are none).
std::vector<double> lineNumbers(std::string_view line, long lineNo) {
    std::vector<double> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        const std::optional<double> v = decimalNumber(line.substr(i, j - i));
        if (!v)
            throw Error(message("Line {} of the graph file holds {}, which is not a number.", lineNo,
                                Quoted{line.substr(i, j - i)}));
        out.push_back(*v);
        i = j;
    }
    return out;
}

} // namespace

LoadedGraph readGraphFile(const std::string& dir, const std::string& name) {
    std::string path = dir + name;
    LineReader in(path);
    LoadedGraph g;
    auto next = [&](std::string& line) {
        std::optional<std::string> l = in.next();
        if (!l) return false;
        line = std::move(*l);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    std::string line;
    if (!next(line)) return g;
    size_t blanks = static_cast<size_t>(std::count(line.begin(), line.end(), ' '));
    if (blanks == 0) return g;
    g.kind = blanks == 1 ? LoadedGraph::Kind::Points : blanks == 2 ? LoadedGraph::Kind::Cells : LoadedGraph::Kind::Other;
    size_t per = blanks == 1 ? 2 : 3;
    std::vector<double> rows, cols, vals;
    long lineNo = 0;
    do {
        ++lineNo;
        std::vector<double> v = lineNumbers(line, lineNo);
        if (v.empty()) continue;
        if (g.kind == LoadedGraph::Kind::Other) continue;
        if (v.size() != per)
            throw Error(message("Line {} of the graph file holds {} numbers instead of {}.", lineNo, v.size(), per));
        if (per == 2) {
            g.x.push_back(v[0]);
            g.y.push_back(v[1]);
        } else {
            rows.push_back(v[0]);
            cols.push_back(v[1]);
            vals.push_back(v[2]);
        }
    } while (next(line));
    g.description = loadedDescription(name);
    if (g.kind != LoadedGraph::Kind::Cells) return g;

    double top = rows.empty() ? -1 : maxOf(rows);
    double n = top + 1;
    if (!(n >= 1) || n != std::floor(n) || n > static_cast<double>(maxLoadedNodes))
        throw Error(message("The graph file does not hold a node-pair matrix of 1 to {} nodes.", maxLoadedNodes));
    size_t count = static_cast<size_t>(n);
    if (vals.size() != count * count)
        throw Error(message("The graph file holds {} lines; a matrix of {} nodes needs {}.", vals.size(), count,
                            count * count));
    g.cells = Matrix{count, std::move(vals)};
    return g;
}

namespace {

// What the values of a graph data file are, from its description and its rows alone: the
// rows of a frequency distribution are bars, each reaching the next row's left edge, the last
// as wide as the one before, a single row one value (the file does not say where its last bin
// ends); a cumulative distribution holds probabilities.
Meaning loadedMeaning(const SharedState& s, const std::string& description, const std::vector<double>& x) {
    Meaning m;
    if (val(s.HIST, 0) == 1) m.bars = rowSpans(x);
    m.probabilities = contains(description, "cumulative distribution");
    return m;
}

// Draws the values of a graph data file as they were stored (never through the logarithmic
// axes again) under the description rebuilt from its name, then the image step. `event` is
// the command's event data: a fresh load, or a redraw's {"", old slot}. The graph list keeps
// the description as the name gave it; the legend, the title and the title box show it as
// outside text whole, since no line feed of a file's name is the program's own.
void drawLoaded(SharedState& s, const std::string& description, const SharedState::LoadedValues& values,
                const Value& event, Handles& handles) {
    // the graph list names the graph by its description, by which a redraw finds its values
    Control item("laduj_wyk", Kind::Item);
    item.setLabel(description);
    if (values.nodes == 0) {
        if (!s.CZY3D) s.CZY3D = 0;
        czyscosie(s);
        Description d = czyopis(s, Axis::pair("", ""), &item, event, description);
        if (!d.alreadyShown) {
            s.HIST = contains(d.text, "frequency distribution") ? 1 : 0;
            Drawn drawn = drawValues(s, values.x, values.y, handles, loadedMeaning(s, d.text, values.x));
            plot_info(s, d.text, event, drawn.plot, handles, shownText(d.text));
            s.loadedGraphs[description] = values;
        }
        zapisz_wykres_jpg(s, d.text, handles);
        return;
    }
    s.CZY3D = 1;
    Description d = czyopis(s, Axis::pair("", ""), &item, event, description);
    if (!d.alreadyShown) {
        const Matrix cells{values.nodes, values.cells};
        if (GraphView* v = graphView(handles)) {
            v->setHold(false);
            v->show3D(cells.transposed());
        }
        const std::string title = shownText(d.text);
        finish3d(title, values.nodes, handles);
        if (Control* t = handles.find("tytul")) t->setString(title);
        s.loadedGraphs[description] = values;
    }
    zapisz_wykres_jpg(s, d.text, handles);
}

// Keeps the values of the loaded graphs that the graph list still names.
void forgetGraphsNotListed(SharedState& s) {
    std::erase_if(s.loadedGraphs, [&](const auto& entry) {
        return std::find(s.WYKRESLAB.begin(), s.WYKRESLAB.end(), entry.first) == s.WYKRESLAB.end();
    });
}

} // namespace

void laduj_wyk(SharedState& s, Control* h, const Value& event, Handles& handles) {
    (void)h;
    // a redraw draws a loaded graph again from the values it loaded; only the menu item asks
    // for a file
    if (const RedrawEvent* again = redrawEvent(event)) {
        auto it = s.loadedGraphs.find(again->label);
        if (it == s.loadedGraphs.end()) return;
        const SharedState::LoadedValues values = it->second;
        drawLoaded(s, it->first, values, RedrawEvent{"", again->slot}, handles);
        return;
    }
    refuseDialogInScript(s, "Load graph from file",
                         "A script draws its graphs by their menu labels and saves them as JPEG images with its "
                         "header line \"SAVE GRAPHS TO JPEG: ON\".");
    auto chosen = openFileDialog("Choose a graph to open", {{"*.zkn", "zkn files"}, {"*.*", "all files"}});
    if (!chosen) return;
    try {
        LoadedGraph g = readGraphFile(chosen->dir, chosen->name);
        if (g.kind == LoadedGraph::Kind::Nothing) return;
        if (g.kind == LoadedGraph::Kind::Other) {
            zapisz_wykres_jpg(s, g.description, handles);
            return;
        }
        SharedState::LoadedValues values;
        if (g.kind == LoadedGraph::Kind::Points) {
            values.x = std::move(g.x);
            values.y = std::move(g.y);
        } else {
            values.nodes = g.cells.n;
            values.cells = std::move(g.cells.v);
        }
        drawLoaded(s, g.description, values, event, handles);
        forgetGraphsNotListed(s);
    } catch (const std::exception& e) {
        say(errorText(e, message("the graph of the file {}", chosen->dir + chosen->name)));
        bledy(15);
    }
}

} // namespace zk
