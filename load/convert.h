#pragma once
// The converters of wireless traces (old positional format, new tagged format) and of mixed
// wired-wireless traces ("mixed12": old-format wireless lines, "mixed13": new-format ones)
// into own-format records: event, time, node, level, packet id, packet type in 15
// characters, size, transmitting node, source, destination, next hop, sequence number.
// A record is built in memory for every converted line, in the order of the trace's lines.
#include "load/cutter.h"

#include <optional>
#include <string>
#include <string_view>

namespace zk {

enum class TraceKind { oldWireless, newWireless, mixed12, mixed13 };

// The time interval of a conversion; -1 leaves that end open.
struct TimeBounds {
    double start = -1;
    double end = -1;
    bool any() const { return start != -1 || end != -1; }
};

// One line (with or without its line end) of each kind. Each appends the line's record, line feed
// included, to out and returns true, or returns false and appends nothing when the line is
// not converted. A line too short for the positions its rule reads, or without a tag it
// cuts, raises zk::Error. MAC addresses are read as hexadecimal; the broadcast address and
// any value above 2147483647 (a placeholder, no node) are written as -1.
bool convertOldLine(std::string_view l, std::string& out, Blanks& sp);
bool convertNewLine(std::string_view l, std::string& out);
bool convertWiredLine(std::string_view l, std::string& out, Blanks& sp);
// The line handling of a trace kind (the mixed kinds pick one of the above).
bool convertLine(TraceKind kind, std::string_view l, std::string& out, Blanks& sp);

// The time of a line by the time-line rule of its kind: 0 for a line that is no time line,
// NaN for a time that is not a number.
double lineTime(TraceKind kind, std::string_view l, Blanks& sp);

class TextSource;

// Every record of a trace text, on every core. With bounds, lines before the start are
// passed over and the first line after the end ends the conversion. Errors name source and
// the line number (firstLine is the number of the text's first line).
std::string convertText(std::string_view text, TraceKind kind, TimeBounds bounds, const std::string& source,
                        long firstLine = 1);

std::string convertSource(const TextSource& text, TraceKind kind, TimeBounds bounds, const std::string& source,
                          long firstLine = 1);
// The same for a trace file.
std::string convertFile(const std::string& path, TraceKind kind, TimeBounds bounds);

// Where record k (counted from 0) of a conversion's result came from: the number of the
// trace line that gave it (firstLine is the number of the text's first line) and the
// record without its line end; nothing when the conversion gives fewer records. Walks the
// text again, so it is meant for error texts only.
struct RecordOrigin {
    long line;
    std::string record;
};
std::optional<RecordOrigin> recordOrigin(const TextSource& text, TraceKind kind, TimeBounds bounds, size_t k,
                                         long firstLine = 1);
std::optional<RecordOrigin> recordOriginInFile(const std::string& path, TraceKind kind, TimeBounds bounds, size_t k);

} // namespace zk
