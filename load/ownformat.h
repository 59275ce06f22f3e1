#pragma once
// The own trace format ("zelkornfmt"): the text into which wireless and mixed traces are
// converted, and a format a user may keep and open.
//
// A record is one line: the event character, a blank, the time, a blank, the node, a blank,
// the level (exactly 3 characters), a blank, the packet id, a blank, the packet type
// left-aligned in 15 characters (a type of exactly 15 characters is followed by one blank),
// the size directly after that field, then five fields each after one blank: transmitting
// node, source node, destination node, next hop, sequence number. A line feed ends it (a
// carriage return before it is accepted, and so is a last line without one). Empty lines are
// passed over; any other line that does not fit is an error naming the source and the line,
// except a file's first line, which is passed over when it is no record (isOwnFirstRecord):
// silently when it is the marker line or blank, else with a warning saying why.
//
// The readers below give the columns of the wireless layout as they stand right after the
// read, before the derivation (deriveWireless in load/derive.h):
//   C1 event   C2 time   C3 node   C13 level   C12 packet id   C5 packet type   C6 size
//   C4 transmitting node (record field 8)   C9 source   C10 destination
//   C7 next hop (record field 11)   C11 sequence number        (C8 stays empty)
// This header is stable: the converters of the other trace formats build records in memory
// and read them with parseOwnRecords, so what is loaded is exactly what a converted file
// holds.
#include "load/reader.h"
#include "state/columns.h"

#include <optional>
#include <string>
#include <string_view>

namespace zk {

// The word that marks an own-format file in its first line.
inline constexpr std::string_view kOwnFormatMarker = "zelkornfmt";

struct OwnReadOptions {
    std::string sourceName = "records";   // named in error texts
    long firstLine = 1;                   // line number of the first line given
    std::optional<Interval> cut;          // the interval cut: keep records in it, end at the first later one
};

// Reads the records of [begin, end) (no marker line) into fresh columns, on every core.
TraceColumns parseOwnRecords(const char* begin, const char* end, const OwnReadOptions& opt = {});

// Reads one record (with or without its line end) and appends it to cols, whose tables it
// extends. Raises zk::Error naming the fault.
void parseOwnRecordLine(std::string_view line, TraceColumns& cols);

// A line that format detection takes for an own-format record: it begins with "r", "s", "f"
// or "d" and a blank, and holds exactly one "." and no "_". It decides a format, not what a
// record is: a record may hold "_" in its packet type and a time without ".".
bool isOwnRecordLine(std::string_view line);

// True when the first line of an own-format file (with or without its line end) is its first
// event: it reads as one record and does not hold the marker word. Any other first line is
// passed over: the marker line (it holds "zelkornfmt"), a blank line, or a line that reads as
// neither, such as a first record damaged, which the reader reports (ownRecordsStart).
bool isOwnFirstRecord(std::string_view line);

// Reads an own-format file from its first record: its first line is passed over unless
// isOwnFirstRecord takes it, so a converted file kept without a marker line opens whole.
// With cutLast, a last line without a line feed that does not read is passed over and
// reported there; with firstLine, why a first line was passed over that is neither the
// marker line nor blank (ownRecordsStart).
TraceColumns readOwnFile(const std::string& path, const std::optional<Interval>& cut = std::nullopt,
                         std::optional<CutLine>* cutLast = nullptr, std::optional<Message>* firstLine = nullptr);

// Where the records of an own-format file begin: at its start when its first line is a
// record by isOwnFirstRecord, else after that line. When that line holds no marker word and
// is not blank, passedOver (when given) takes why it does not read as a record: a first
// record damaged, which the file's reader says it left out (firstLineWarning).
size_t ownRecordsStart(const TextSource& text, std::optional<Message>* passedOver = nullptr);

// The console warning for a first line of the file named that was passed over, with why it
// does not read as a record.
Message firstLineWarning(const std::string& file, const Message& fault);

// True when the line [p, e) (its line end removed) of an own-format file after its marker line
// is read as a record: every line that is not empty or blank.
bool isOwnEventLine(const char* p, const char* e);

// The line of the own-format file at path that gave row k of readOwnFile (0: none).
long ownLineOfRow(const std::string& path, const std::optional<Interval>& cut, size_t k);

} // namespace zk
