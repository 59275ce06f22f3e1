#pragma once
// The parallel line reader behind the wired and own-format readers. The text is cut into
// chunks at line ends, several per core, which the threads take in turn (a thread slowed by
// other work on the machine takes fewer); a first pass counts the rows each chunk will give,
// the columns are sized once, and a second pass parses every chunk straight into its rows.
// Packet types, flags and levels are gathered per chunk and joined in chunk order, so the
// tables keep the order of first appearance. A misfit line anywhere makes the read fail
// with the file name and the line number; nothing after an interval's end is looked at.
#include "load/fields.h"
#include "load/source.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "state/columns.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zk {

// A time interval; both ends belong to it.
struct Interval {
    double start = 0;
    double end = 0;
};

// A last line without a line feed that does not read: the end of a trace that a simulation
// wrote when it was stopped. It is passed over, and the load says so.
struct CutLine {
    long line;
    Message fault;
};

// The console warning for such a line of the file named.
Message cutLineWarning(const std::string& file, const CutLine& cut);

// Where the text comes from, for error texts.
struct ReadSource {
    std::string name;          // the file named in error texts
    long baseLine = 1;         // the line number of the text's first line
    // When set, a last line without a line feed that does not read is passed over and
    // reported here; without it, that line fails the read like any other.
    std::optional<CutLine>* cutLast = nullptr;
};

// A line of the text that does not fit: the error text names the source and the line; the
// line number and the fault stay apart for a caller that names another place.
struct LineError : Error {
    LineError(const ReadSource& src, long line, const Message& fault)
        : Error(message("{}, line {}: {}", src.name, line, fault)), line(line), fault(fault) {}
    long line;
    Message fault;
};

// Number of chunks the line reader cuts a text of this size into: several per core, so that
// the threads share the work evenly however busy the machine is.
size_t pieceCount(size_t bytes);

// The smallest and the largest value of a non-empty column, as std::minmax_element finds
// them, over parts of a long column side by side.
template <class T>
std::pair<T, T> minMaxOf(const std::vector<T>& v) {
    const size_t parts = v.size() < (size_t{1} << 18) ? 1 : chunkCount(v.size() * sizeof(T) * 2);
    std::vector<std::pair<T, T>> part(parts);
    runParallel(parts, [&](size_t p) {
        auto [lo, hi] = std::minmax_element(v.begin() + static_cast<std::ptrdiff_t>(v.size() * p / parts),
                                            v.begin() + static_cast<std::ptrdiff_t>(v.size() * (p + 1) / parts));
        part[p] = {*lo, *hi};
    });
    std::pair<T, T> all = part[0];
    for (size_t p = 1; p < parts; ++p) {
        if (part[p].first < all.first) all.first = part[p].first;
        if (!(part[p].second < all.second)) all.second = part[p].second;
    }
    return all;
}

// The chunk boundaries of [from, to) of the text: n+1 offsets, each chunk ending after a
// line feed.
std::vector<size_t> cutAtLines(const TextSource& text, size_t from, size_t to, size_t n);

// One row's destination while a chunk is parsed; a cache line of its own, as the sinks of a
// read are written on several cores at once.
struct alignas(64) RowSink {
    TraceColumns* out = nullptr;
    size_t row = 0;                    // next row of out to fill
    std::vector<std::string> types, flags, levels;  // this chunk's own tables
    FixedTable<15> typeTable{types};
    FixedTable<7> flagTable{flags};
    FixedTable<3> levelTable{levels};
};

// The text between the first and the second blank of a line, read as a number: the time
// of a trace line, which an interval cut compares.
inline bool timeOfLine(const char* p, const char* e, double& t) {
    const char* b1 = static_cast<const char*>(std::memchr(p, ' ', static_cast<size_t>(e - p)));
    if (!b1) return false;
    const char* time = b1 + 1;
    const char* b2 = static_cast<const char*>(std::memchr(time, ' ', static_cast<size_t>(e - time)));
    if (!b2) return false;
    try {
        t = FieldCursor::toDouble(std::string_view(time, static_cast<size_t>(b2 - time)), "time");
        return true;
    } catch (const LineFault&) {
        return false;
    }
}

// Where an event line stands to an interval cut: in it, before it (passed over), after it
// (the first such line ends the cut) or without a time (the cut refuses the line).
enum class CutPlace { in, before, after, noTime };
inline CutPlace cutPlaceOf(const char* p, const char* e, const Interval& cut) {
    double t = 0;
    if (!timeOfLine(p, e, t)) return CutPlace::noTime;
    if (t > cut.end) return CutPlace::after;
    return t < cut.start ? CutPlace::before : CutPlace::in;
}

// What is wrong with an event line that gives a cut no time (its time field, named).
inline Message noTimeFault(const char* p, const char* e) {
    try {
        FieldCursor f(p, e);
        f.field("event");
        f.number("time");
    } catch (const LineFault& lf) {
        return lf.what;
    }
    return "the line has no time";
}

// The end of the last whole line of [b, e): just after its last line feed, or b.
inline const char* lineEndsIn(const char* b, const char* e) {
    const char* nl = static_cast<const char*>(::memrchr(b, '\n', static_cast<size_t>(e - b)));
    return nl ? nl + 1 : b;
}

// The most distinct texts a trace may hold of each table (what the row indexes can tell apart).
constexpr size_t kMaxTypes = size_t{1} << 16;
constexpr size_t kMaxFlags = size_t{1} << 31;
constexpr size_t kMaxLevels = size_t{1} << 8;

// Joins the chunks' text tables into one, in chunk order, and rewrites the row indexes.
// Raises LineFault when a joined table holds more texts than its limit above.
void joinTables(TraceColumns& out, std::vector<RowSink>& sinks, const std::vector<size_t>& firstRow,
                bool flags, bool levels);

// Sizes a column of n rows, asking for huge pages first: a long column then costs a few
// hundred page faults instead of hundreds of thousands.
template <class T>
void sizeColumn(std::vector<T>& v, size_t n) {
    v.reserve(n);
    adviseHugePages(v.data(), n * sizeof(T));
    v.resize(n);
}

// Memory ran out while a read made room for the rows it had counted: how many, and the
// bytes their columns take.
struct RowsBeyondMemory : std::bad_alloc {
    RowsBeyondMemory(size_t rows, uint64_t bytes) : rows(rows), bytes(bytes) {}
    const char* what() const noexcept override { return "memory ran out for the rows of the trace"; }
    size_t rows;
    uint64_t bytes;
};

// The bytes the columns hold.
uint64_t columnBytes(const TraceColumns& c);

// Sizes the columns a layout fills, each on its own thread. Raises RowsBeyondMemory when
// memory runs out.
void sizeColumns(TraceColumns& c, size_t rows, bool withC8, bool withC13);

// Drops the last row of every column that holds rows.
void dropLastRow(TraceColumns& c);

// Reads every event line of [from, to) of the text with Layout into fresh columns. Layout
// gives:
//   static bool isEvent(const char* p, const char* e)   the line is a trace event
//   static void parse(const char* p, const char* e, RowSink&)   fills row sink.row; throws LineFault
//   static constexpr bool withC8, withC13, withFlags
// and may give, for a read without an interval, a way through the text that finds the line
// ends as it goes:
//   static size_t countEvents(const char* b, const char* e)   the event lines of whole lines
//   static const char* parseLine(const char* p, const char* e, RowSink&)   reads the usual
//       event line at p, whose line feed lies before e, into row sink.row and returns the
//       start of the next line; nullptr sends the line to isEvent and parse
// With an interval, event lines before its start are passed over and the first event line
// after its end ends the read.
template <class Layout>
TraceColumns readLines(const TextSource& text, size_t from, size_t to, const ReadSource& src,
                       const std::optional<Interval>& cut) {
    TraceColumns out;
    const size_t n = pieceCount(to - from);
    std::vector<size_t> bounds = cutAtLines(text, from, to, n);

    enum class Stop { None, End, Fault };
    struct Chunk {
        size_t rows = 0;
        Stop stop = Stop::None;
        size_t stopAt = 0;    // the offset where this chunk's part of the read ends
        size_t faultAt = 0;
        bool faultHasRow = false;   // the line at fault had a row of its own
        Message fault;
        Message longLine;           // the error of a line longer than a line may be, where the first pass stopped
    };
    std::vector<Chunk> chunks(n);
    constexpr bool hasSweep = requires(const char* p, RowSink& sink) {
        Layout::countEvents(p, p);
        Layout::parseLine(p, p, sink);
    };
    const bool sweep = hasSweep && !cut;

    // Walks the lines of chunk i; visit(p, le, at, next, kind) is called for each event line
    // that gives a row (Keep), that lies after the interval (Late) or that has no time
    // (NoTime); a visit that returns false ends the walk.
    enum class Kind { Keep, Late, NoTime };
    auto walk = [&](size_t i, auto&& visit) {
        const size_t ce = chunks[i].stop != Stop::None ? chunks[i].stopAt : bounds[i + 1];
        text.walkLines(bounds[i], ce, [&](const char* p, const char* le, size_t at, size_t next) {
            if (!Layout::isEvent(p, le)) return true;
            Kind k = Kind::Keep;
            if (cut) {
                const CutPlace place = cutPlaceOf(p, le, *cut);
                if (place == CutPlace::before) return true;
                if (place == CutPlace::noTime) k = Kind::NoTime;
                else if (place == CutPlace::after) k = Kind::Late;
            }
            return visit(p, le, at, next, k);
        });
    };

    // First pass: rows per chunk, and where an interval's end stops the read (a line
    // without a time stops it too, after that line, which the second pass reports; a line
    // longer than a line may be stops it before that line, which is an error when the read
    // comes to it).
    runClaimed(n, [&](size_t i) {
        Chunk& c = chunks[i];
        try {
            if constexpr (hasSweep) {
                if (sweep) {
                    text.walkBlocks(bounds[i], bounds[i + 1], [&](const char* b, const char* e, size_t, bool last) {
                        const char* whole = last ? e : lineEndsIn(b, e);
                        c.rows += Layout::countEvents(b, whole);
                        return static_cast<size_t>(whole - b);
                    });
                    return;
                }
            }
            walk(i, [&](const char*, const char*, size_t at, size_t next, Kind k) {
                if (k == Kind::Keep) { ++c.rows; return true; }
                c.stop = Stop::End;
                c.stopAt = k == Kind::Late ? at : next;
                return false;
            });
        } catch (const LongLine& e) {
            c.stop = Stop::End;
            c.stopAt = e.at;
            c.longLine = message("{}", e);
        }
    });
    size_t used = n;
    for (size_t i = 0; i < n; ++i)
        if (chunks[i].stop != Stop::None) { used = i + 1; break; }
    if (used > 0 && !chunks[used - 1].longLine.empty()) throw Error(chunks[used - 1].longLine);
    std::vector<size_t> firstRow(used + 1, 0);
    for (size_t i = 0; i < used; ++i) firstRow[i + 1] = firstRow[i] + chunks[i].rows;
    sizeColumns(out, firstRow[used], Layout::withC8, Layout::withC13);

    // Second pass: every chunk parses straight into its own rows.
    std::vector<RowSink> sinks(used);
    runClaimed(used, [&](size_t i) {
        Chunk& c = chunks[i];
        RowSink& sink = sinks[i];
        sink.out = &out;
        sink.row = firstRow[i];
        auto parse = [&](const char* p, const char* le, size_t at) {
            try {
                Layout::parse(p, le, sink);
                ++sink.row;
                return true;
            } catch (const LineFault& lf) {
                c.stop = Stop::Fault;
                c.faultAt = at;
                c.faultHasRow = true;
                c.fault = lf.what;
                return false;
            }
        };
        if constexpr (hasSweep) {
            if (sweep) {
                text.walkBlocks(bounds[i], bounds[i + 1], [&](const char* b, const char* e, size_t base, bool last) {
                    const char* whole = lineEndsIn(b, e);
                    const char* p = b;
                    // a line that ends in the block; its line feed stops every scan
                    while (p < whole) {
                        if (const char* q = Layout::parseLine(p, whole, sink)) {
                            ++sink.row;
                            p = q;
                            continue;
                        }
                        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(whole - p)));
                        const char* le = nl > p && nl[-1] == '\r' ? nl - 1 : nl;
                        if (Layout::isEvent(p, le) && !parse(p, le, base + static_cast<size_t>(p - b)))
                            return static_cast<size_t>(-1);
                        p = nl + 1;
                    }
                    if (!last) return static_cast<size_t>(p - b);
                    // the last line of the text, without a line feed
                    const char* le = e > p && e[-1] == '\r' ? e - 1 : e;
                    if (p < e && Layout::isEvent(p, le) && !parse(p, le, base + static_cast<size_t>(p - b)))
                        return static_cast<size_t>(-1);
                    return static_cast<size_t>(e - b);
                });
                return;
            }
        }
        walk(i, [&](const char* p, const char* le, size_t at, size_t, Kind k) {
            if (k == Kind::Late) return false;
            if (k == Kind::NoTime) {
                c.stop = Stop::Fault;
                c.faultAt = at;
                c.fault = noTimeFault(p, le);
                return false;
            }
            return parse(p, le, at);
        });
    });
    for (size_t i = 0; i < used; ++i)
        if (chunks[i].stop == Stop::Fault) {
            long line = src.baseLine + static_cast<long>(text.lineFeedsBefore(chunks[i].faultAt));
            if (!src.cutLast || !text.lastLineOpenAt(chunks[i].faultAt)) throw LineError(src, line, chunks[i].fault);
            // the last line, cut off: its row (the last one) goes, and nothing follows it
            *src.cutLast = CutLine{line, chunks[i].fault};
            if (chunks[i].faultHasRow) {
                dropLastRow(out);
                for (size_t& r : firstRow) r = std::min(r, out.rows());
            }
        }
    try {
        joinTables(out, sinks, firstRow, Layout::withFlags, Layout::withC13);
    } catch (const LineFault& lf) {
        throw Error(message("{}: {}", src.name, lf.what));
    }
    return out;
}

// The number of the line that gave row k of readLines<Layout> over the same text, range,
// source and interval; 0 when there is no such row. Walks the text again, one line after
// the other: meant for the notes of a load.
template <class Layout>
long lineOfRow(const TextSource& text, size_t from, size_t to, const ReadSource& src,
               const std::optional<Interval>& cut, size_t k) {
    long line = src.baseLine + static_cast<long>(text.lineFeedsBefore(from)) - 1;
    size_t rows = 0;
    long found = 0;
    text.walkLines(from, to, [&](const char* p, const char* le, size_t, size_t) {
        ++line;
        if (!Layout::isEvent(p, le)) return true;
        if (cut) {
            const CutPlace place = cutPlaceOf(p, le, *cut);
            if (place == CutPlace::noTime || place == CutPlace::after) return false;
            if (place == CutPlace::before) return true;
        }
        if (rows++ != k) return true;
        found = line;
        return false;
    });
    return found;
}

} // namespace zk
