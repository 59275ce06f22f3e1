#pragma once
// otworz_plik: the open command of the main window and the loader of a file named on the
// command line; zapisz_plik: the saved-state writer.
//
// A load is all or nothing: the file is read into a fresh trace, and the shared state
// (columns, lists, plik, katalog, interval, window titles) is replaced only when the load
// succeeds. A failed load prints its message and leaves the program as it was.
//
// Which reader a trace takes is decided by its format marker line (the first line, or the
// line the format detection `autoform` returns when AUTOFORMAT is 1),
// as chooseFormat (load/detect.h) tells: the own format -> the own-format reader; the wired
// format -> the wired reader; every other format -> the trace converter set with
// setTraceConverter. Without a converter such a file is reported as unreadable (message 7).
// The address step (a marker with "ip") is convertAddresses (load/ip.h), with the interval
// of the load.
#include "load/detect.h"
#include "load/formats.h"
#include "load/reader.h"
#include "state/columns.h"
#include "state/state.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zk {

class Handles;

// What a reading path tells besides the columns, for a load that succeeds.
struct ReadReport {
    std::vector<Message> notes;              // console lines, printed in order after the load
    std::function<long(size_t)> lineOfRow;   // the line of the file that gave a row (0: not known)
};

struct ConvertJob {
    TraceFormat format;             // one read through a conversion to the own format
    std::string dir;                // the trace's directory, ending in "/"
    std::string name;               // the trace's file name
    std::string marker;             // the format marker line (with its line end)
    std::optional<Interval> cut;    // set when TSTART and TEND are both set
    ReadReport* report = nullptr;   // when set, the converter tells its notes there
    // what format detection read, when it found no format and so the trace is read as
    // old-format (nothing: the format was found or given)
    std::optional<DetectionWalk> detection = {};
};

// A converter returns the columns of the converted records as parseOwnRecords gives them
// (before derivation); no rows means the conversion found no data (message 1). It raises
// zk::Error for a trace it cannot convert (message 7). It may read and set HEX and USUNPLIK
// of the state, and reads DELTEMP for the converted file it keeps.
using TraceConverter = std::function<TraceColumns(SharedState& s, const ConvertJob& job)>;
void setTraceConverter(TraceConverter c);

// The open command. main is the main window's record (its `timeint` item is read and it is
// passed to afterload); eventdata is the file named on the command line, used when OPLIK is 1:
// when there is no file under that name, message 3 is followed by the name and the system's
// reason, and nothing is loaded. A call that names no file while OPLIK is 1 (a script line
// `Open trace,`: a script runs on the trace named with it on the command line) raises
// zk::Error, so that the script stops there as at any error of a line.
// The trace is read under ReadingTrace: no file the load or its script writes replaces it,
// and once loaded it stays so guarded until the next trace is loaded.
void otworz_plik(SharedState& s, Handles& main, const std::optional<std::string>& eventdata);

// The save command: with a dialog (scriptMode false; a name without ".mat" gets it, and the
// dialog asks before replacing that file) or next to the trace (true).
void zapisz_plik(SharedState& s, bool scriptMode);

} // namespace zk
