#pragma once
// The steps of a load that work through files of their own, each a function that can be
// called by name: the normalised copy of a wired trace (usun_linie_wired), the lines of a
// trace within the time interval (usun_czas) and the records of an own-format file read into
// the trace columns (zmien_kolumny). A load does all three in its one pass over the trace
// (load/wired.h, load/ownformat.h, load/derive.h) and writes none of these files; the steps
// use the same pieces, so what they give is what a load reads.
//
// Each takes its folder as a text that ends in "/" and a file name in it; another folder is
// refused. The files they write are written as every file of the program is (NewFile,
// platform/files.h): never in place of the trace they read, nor of the trace loaded last.
#include "state/state.h"

#include <string>

namespace zk {

// Writes katalog + temp: the wired event lines of katalog + plik (those that begin with "+",
// "-", "r" or "d" and a blank), each normalised: the line up to the blank after its packet
// type, blanks that make the type and its blanks 15 characters, then for a line of exactly
// 11 blanks the rest of the line with its own line end, for a line of 12 blanks or more the
// fields up to the twelfth and a line feed. Any other line is left out. An event line of
// fewer blanks raises zk::Error naming the file and the line.
void usun_linie_wired(const SharedState& s, const std::string& plik, const std::string& katalog,
                      const std::string& temp);

// Writes katalog + "temp": the event lines of the trace at fid that lie in TSTART .. TEND
// (both included), unchanged with their line ends, as a load cut to the interval takes them:
// those before it are passed over and the first one after it ends the cut. fid is the path
// of a wired trace, or of an own-format file (its first line holds "zelkornfmt" or is a
// record), read from its first record as a load reads it (load/ownformat.h: the first line
// is passed over unless it is a record). Raises zk::Error when no interval is set (TSTART or
// TEND not set or -1), for a trace of another format (its conversion applies the interval
// itself) and for an event line whose time is no number.
void usun_czas(const SharedState& s, const std::string& fid, const std::string& katalog);

// With a wired trace loaded (TRACEFORMAT 1) nothing happens: its columns were finished as
// they were read. Otherwise reads the own-format records of katalog + plik into the trace
// columns from the first record as a load reads them, whatever the file's name and USUNPLIK
// (its first line is passed over unless it is a record, load/ownformat.h, with the load's
// warning on the console when it is neither the marker line nor blank), deletes the file
// after reading it when plik is "temp" and DELTEMP is 1, and derives the columns
// of the wireless layout and MAC (load/derive.h). A file without records empties the columns
// and leaves MAC. The node count and the lists are licz_stale's, as in a load.
void zmien_kolumny(SharedState& s, const std::string& plik, const std::string& katalog);

} // namespace zk
