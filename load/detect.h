#pragma once
// Format detection: the format marker line of a trace (the words a user writes into a
// trace's first line when detection is off), and the trace format it leads to.
#include "load/formats.h"

#include <string>

namespace zk {

struct SharedState;

// Classifies the trace dir + name (name alone is the whole path when dir is empty) by its
// first MAXLINIA lines; returns the marker line of the format found (the `marker` of its
// row in load/formats.h), then "ip" and "hex" as found, or an empty text when no format was
// recognised or the detection failed. Prints what it found; sets HEX to 1 on finding a
// hexadecimal MAC address. A first line that holds "zelkornfmt" marks an own-format file at
// once.
std::string autoform(SharedState& s, const std::string& name, const std::string& dir);

// The format of the trace at path by its marker line: "zelkornfmt" the own format, "mixed12"
// and "mixed13" the mixed formats; otherwise the line that decides is the marker line when it
// came from the detection (detected), else the first line of the trace that begins with "r",
// or with "+" or "-" and a blank (none when there is no such line): it holds "-t": the new
// wireless format; it holds exactly 11 or 15 blanks: the wired format; else the old
// wireless format.
TraceFormat chooseFormat(const std::string& marker, const std::string& path, bool detected);

// The first line of a file with its line end (empty for an empty file); raises zk::Error
// when the file cannot be read.
std::string firstLine(const std::string& path);

} // namespace zk
