#pragma once
// The wired trace reader (usun_linie_wired and the formatted read of the wired path in one
// step). A line is an event when it begins with "+", "-", "r" or "d" and a blank; every other
// line is passed over. An event line holds twelve blank-separated fields (a longer line is
// cut after the twelfth): event, time, from node, to node, packet type (at most 15
// characters, kept padded with blanks to 15), size, flags (exactly 7 characters), flow id,
// source and destination address (node.port, read as numbers), sequence number, packet id.
// A carriage return before the line feed and a last line without a line feed are accepted.
#include "load/reader.h"
#include "state/columns.h"

#include <optional>
#include <string>

namespace zk {

// True when the line [p, e) is a wired trace event.
bool isWiredEvent(const char* p, const char* e);

// Reads the wired events of the text [begin, end) into fresh columns C1..C12 (C7 and C5 as
// indexes into flags and types). With an interval, only events in it are kept and the first
// event after it ends the read (the interval cut). A misfit event line raises zk::Error
// naming src.name and the line number.
TraceColumns readWired(const char* begin, const char* end, const ReadSource& src,
                       const std::optional<Interval>& cut = std::nullopt);

// Reads the wired trace file at path (read in blocks, parsed on every core). With cutLast, a
// last line without a line feed that does not read is passed over and reported there.
TraceColumns readWiredFile(const std::string& path, const std::optional<Interval>& cut = std::nullopt,
                           std::optional<CutLine>* cutLast = nullptr);

// The line of the wired trace file at path that gave row k of readWiredFile (0: none).
long wiredLineOfRow(const std::string& path, const std::optional<Interval>& cut, size_t k);

} // namespace zk
