#pragma once
// Graph data files and graph statistics files (".zkn" next to the trace), and loading a
// graph data file back into the graph window.
//
// Graph data file, by shape of the data:
//   empty graph   one line "0"
//   2-D graph     one line per point: x, one blank, y (fixed form with PREC decimals)
//   3-D graph     one line per matrix element, row index slowest: i, j, element (all fixed)
// Graph statistics file: per axis a block of six lines ("X AXIS VALUES STATISTICS:",
// "Minimum: ", "Average: ", "Maximum: ", "Standard deviation: ", "Median: "); an empty
// graph has the X block over the single value 0, a 2-D graph X and Y blocks, a 3-D graph
// X (row indices), Y (column indices) and Z (elements) blocks. A block over no values
// writes "N/A" for each value.
#include "plot/matrix.h"
#include "state/registry.h"
#include "state/state.h"

#include <string>
#include <vector>

namespace zk {

class Handles;

// The values of a drawn graph as the commands hand them to zapisz_wykres.
struct GraphData {
    enum class Shape { Empty, Points, Cells };
    Shape shape = Shape::Empty;
    std::vector<double> x, y;   // Points: the drawn x and y (as rysuj returned them)
    Matrix cells;               // Cells: the node-pair matrix, rows = row nodes

    static GraphData empty() { return {}; }
    static GraphData points(std::vector<double> x, std::vector<double> y) {
        return GraphData{Shape::Points, std::move(x), std::move(y), {}};
    }
    static GraphData matrix(Matrix m) { return GraphData{Shape::Cells, {}, {}, std::move(m)}; }
};

// File names of a graph (katalog + plik + "-" or "-STATS-" + stem + ".zkn").
std::string graphDataPath(const SharedState& s, const std::string& description);
std::string graphStatsPath(const SharedState& s, const std::string& description);

// The writers; each raises zk::Error with the error text when the file cannot be written
// completely (opened, written, closed).
void writeGraphData(const std::string& path, const GraphData& data, int prec);
void writeGraphStats(const std::string& path, const GraphData& data, int prec);

// After drawing: for a 3-D graph (CZY3D 1) the description without line feeds goes into the
// title box tytul; with `zapisuj_wyk` checked the data file is written, with
// `zapisz_stat_wyk` checked the statistics file. A failure of either prints its error text
// and message 14 and the other file and the caller go on.
void zapisz_wykres(SharedState& s, const GraphData& data, const std::string& description, Handles& handles);

// A graph data file read back.
struct LoadedGraph {
    enum class Kind { Nothing, Points, Cells, Other };
    Kind kind = Kind::Nothing;   // Nothing: no blank in the first line
    std::vector<double> x, y;    // Points
    Matrix cells;                // Cells: W(i, j) from line i * n + j (0-based)
    std::string description;     // rebuilt from the file name
};

// The largest node count a 3-D graph file may hold.
constexpr size_t maxLoadedNodes = 2000;

// Reads a graph data file; raises zk::Error on a file that cannot be read or is not a graph
// data file (text where numbers belong, a 3-D file of the wrong size).
LoadedGraph readGraphFile(const std::string& dir, const std::string& name);
// The description of a loaded graph: the file name with "_" as ":" and ".zkn" removed.
std::string loadedDescription(const std::string& name);

// The graph-window command: asks for a file and draws its values as stored, whatever the
// logarithmic axes (message 15 on failure; Cancel changes nothing). The graph list names the
// graph by its description; called again by a redraw, it draws the graph from the values it
// loaded (s.loadedGraphs) without asking.
void laduj_wyk(SharedState& s, Control* h, const Value& event, Handles& handles);

} // namespace zk
