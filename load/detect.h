#pragma once
// Format detection: the format marker line of a trace (the words a user writes into a
// trace's first line when detection is off), and the reading path it leads to.
#include <string>

namespace zk {

struct SharedState;

// Classifies the trace katalog + plik (plik alone is the whole path when katalog is empty)
// by its first MAXLINIA lines; returns the marker line ("mixed12 ", "mixed13 ", eleven
// blanks, "wireless ", "-t " or "zelkornfmt ", then "ip" and "hex" as found), or an empty
// text when no format was recognised or the detection failed. Prints what it found; sets
// HEX to 1 on finding a hexadecimal MAC address. A first line that holds "zelkornfmt"
// marks an own-format file at once.
std::string autoform(SharedState& st, const std::string& plik, const std::string& katalog);

// The reading paths of a trace.
enum class LoadPath { ownFormat, mixed12, mixed13, newWireless, wired, oldWireless };

// The path of the trace at path with this marker line, by the first matching rule:
// "zelkornfmt", "mixed12", "mixed13", then the line that decides ("-t": new wireless;
// exactly 11 or 15 blanks: wired; otherwise old wireless). With detection on, that line
// is the marker line; with it off, the "hex" preparation runs first (HEX := 1 and
// USUNPLIK := 0 when the marker line holds "hex") and the line is searched in the trace:
// the first line that begins with "r", or with "+" or "-" and a blank. A mixed path sets
// USUNPLIK := 0, and HEX := 1 when the marker line holds "hex".
LoadPath choosePath(SharedState& st, const std::string& marker, const std::string& path);

// The first line of a file with its line end (empty for an empty file); raises zk::Error
// when the file cannot be read.
std::string firstLine(const std::string& path);

} // namespace zk
