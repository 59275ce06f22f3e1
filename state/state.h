#pragma once
// The shared variables of the program, in one struct. A variable that may hold no value is
// an optional (or an empty vector/text); each keeps its value until it is overwritten.
#include "state/columns.h"
#include "state/switches.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zk {

class Handles;
using Opt = std::optional<double>;

struct SharedState {
    // trace columns C1..C16
    TraceColumns cols;

    // configuration (zelkorn.cfg)
    double PREC = 10;         // digit count of shown and written numbers
    double PODZIAL = 2500;    // rows handled at a time when matching long row lists
    double DELTEMP = 1;       // 1: delete the converted temporary file after reading it
    double AUTOFORMAT = 1;    // 1: automatic format detection
    double MAXLINIA = 1000;   // most lines the format detection examines

    // trace description
    Opt TRACEFORMAT;                  // 1 wired layout, 2 wireless layout
    Opt MAC;                          // 1 when a wireless trace holds MAC-level rows
    std::vector<std::string> TRACELEVEL; // levels present ("AGT", "RTR", "MAC"); one empty entry for wired
    std::vector<double> FID = {-1};   // flow id of every wired row, else -1
    Opt FLOWID;                       // flow id kept by the flow-id filter
    Opt LNOD;                         // number of nodes
    std::vector<std::string> PAKIETY; // distinct packet types, 15 characters each, first appearance order
    std::vector<double> PAKROZ;       // distinct packet sizes, ascending
    std::vector<std::string> PKTLIST; // packet types without their marks (popups sentpkt/ackpkt)
    std::string pole;                 // packet-type list text: items joined by "|", each "+" or "-" first
    std::string rozpak;               // packet-size list text, same form
    Opt HEX;                          // 1 while the trace being loaded writes MAC addresses in hex
    Opt USUNPLIK;                     // 1 when "temp" begins directly with records

    // options
    Opt AKTWEZ;                       // current node
    Opt STARTWEZ;                     // start node
    Opt TSTART, TEND;                 // time interval; -1 = not set
    Opt PLIKINT;                      // 1 when the data was cut to the interval while loading
    Switches CHECK;                   // the eight option switches
    Opt SELSIZE;                      // select-all-sizes button state
    Opt BANDI;                        // throughput interval in seconds
    Opt TILNUM;                       // significant digits shown for BANDI
    Opt NUMDELINT;                    // number of equal histogram bins
    std::vector<double> HISTINTERVALS; // user's histogram bin edges

    // mode flags
    Opt NET, HIST, DC, DCONLY, DELAY, RTT, IDCOUNT, CZY3D;

    // graph list
    std::vector<std::string> WYKRESY, WYKRESTAG, WYKRESLAB;
    std::vector<std::string> TMPWYKRESTAG, TMPWYKRESLAB;
    Opt LICZBAWYK, COL, IND;
    std::string KOLORY;
    Opt TMAX;
    // The values of the graphs drawn from graph data files, by description: a redraw draws
    // such a graph again from them, as they were stored (2-D: the points; 3-D: the node-pair
    // matrix of `nodes` x `nodes` cells, row by row).
    struct LoadedValues {
        std::vector<double> x, y;
        size_t nodes = 0;
        std::vector<double> cells;
    };
    std::map<std::string, LoadedValues> loadedGraphs;

    // files, command line, script
    std::string katalog, plik;        // directory (ending in "/") and name of the current trace
    Opt OPLIK;                        // 1: the loader takes the command-line file name
    Opt FWDLENGTH;                    // next hops longer than this are listed in address files
    std::string PLIKSKRYPT;           // script file, non-empty while a script is pending or running
    Opt savejpeg, legenda;            // script flags

    // address list
    std::vector<std::string> tab_ip;
    Opt roz;

    // windows and their handle records
    QWidget* fig = nullptr;
    QWidget* gfig = nullptr;
    QWidget* sfig = nullptr;
    Handles* fhandles = nullptr;      // main window's record (stored with the window)
    Handles* ghandles = nullptr;
    Handles* shandles = nullptr;
};

// The one shared state of the running program.
SharedState& shared();

// The start-up values, set before any window callback runs: the graph list empty, the mode
// flags 0, every option switch off, no histogram bin edges, the flow ids {-1}, the graph
// colours and the interval's digit count.
void setInitialState(SharedState& s);

// A graph list with no graph: one empty entry in each of its lists (descriptions, tags,
// labels).
void resetGraphList(std::vector<std::string>& descriptions, std::vector<std::string>& tags,
                    std::vector<std::string>& labels);
// The graph list on show (WYKRESY, WYKRESTAG, WYKRESLAB) with no graph.
void resetGraphList(SharedState& s);

// Value of an optional that must be set, or the fallback.
inline double val(const Opt& o, double fallback = 0) { return o ? *o : fallback; }

} // namespace zk
