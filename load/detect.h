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

// The first line of a file with its line end (empty for an empty file); raises zk::Error
// when the file cannot be read.
std::string firstLine(const std::string& path);

} // namespace zk
