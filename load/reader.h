#pragma once
// The parallel line reader behind the wired and own-format readers. The text is cut into
// chunks at line ends, one per core; a first pass counts the rows each chunk will give, the
// columns are sized once, and a second pass parses every chunk straight into its rows.
// Packet types, flags and levels are gathered per chunk and joined in chunk order, so the
// tables keep the order of first appearance. A misfit line anywhere makes the read fail
// with the file name and the line number; nothing after an interval's end is looked at.
#include "load/fields.h"
#include "platform/error.h"
#include "state/columns.h"

#include <algorithm>
#include <cstring>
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

// Where the text comes from, for error texts.
struct ReadSource {
    std::string name;          // the file named in error texts
    const char* base = nullptr; // where line 'baseLine' starts (line numbers count from here)
    long baseLine = 1;
};

// Runs f(0) .. f(n-1), each on its own thread (the last on the calling thread).
template <class F>
void runParallel(size_t n, F&& f) {
    std::vector<std::thread> threads;
    threads.reserve(n > 0 ? n - 1 : 0);
    for (size_t i = 0; i + 1 < n; ++i) threads.emplace_back([&f, i] { f(i); });
    if (n > 0) f(n - 1);
    for (auto& t : threads) t.join();
}

// Number of chunks for a text of this size.
size_t chunkCount(size_t bytes);

// The chunk boundaries of [b, e): n+1 pointers, each chunk ending after a line feed.
std::vector<const char*> cutAtLines(const char* b, const char* e, size_t n);

// The line number of position at (1 for the first line of the source).
long lineNumberOf(const ReadSource& src, const char* at);

// One row's destination while a chunk is parsed.
struct RowSink {
    TraceColumns* out = nullptr;
    size_t row = 0;                    // next row of out to fill
    std::vector<std::string> types, flags, levels;  // this chunk's own tables
    TextTable typeTable{types}, flagTable{flags}, levelTable{levels};
};

// The text between the first and the second blank of a line, read as a number: the time
// of a trace line, which an interval cut compares.
inline bool timeOfLine(const char* p, const char* e, double& t) {
    const char* b1 = static_cast<const char*>(std::memchr(p, ' ', static_cast<size_t>(e - p)));
    if (!b1) return false;
    const char* s = b1 + 1;
    const char* b2 = static_cast<const char*>(std::memchr(s, ' ', static_cast<size_t>(e - s)));
    if (!b2) return false;
    try {
        t = FieldCursor::toDouble(std::string_view(s, static_cast<size_t>(b2 - s)), "time");
        return true;
    } catch (const LineFault&) {
        return false;
    }
}

// Joins the chunks' text tables into one, in chunk order, and rewrites the row indexes.
void joinTables(TraceColumns& out, std::vector<RowSink>& sinks, const std::vector<size_t>& firstRow,
                bool flags, bool levels);

// Sizes the columns a layout fills, each on its own thread.
void sizeColumns(TraceColumns& c, size_t rows, bool withC8, bool withC13);

// Reads every event line of [b, e) with Layout into fresh columns. Layout gives:
//   static bool isEvent(const char* p, const char* e)   the line is a trace event
//   static void parse(const char* p, const char* e, RowSink&)   fills row sink.row; throws LineFault
//   static constexpr bool withC8, withC13, withFlags
// With an interval, event lines before its start are passed over and the first event line
// after its end ends the read.
template <class Layout>
TraceColumns readLines(const char* b, const char* e, const ReadSource& src, const std::optional<Interval>& cut) {
    TraceColumns out;
    const size_t n = chunkCount(static_cast<size_t>(e - b));
    std::vector<const char*> bounds = cutAtLines(b, e, n);

    enum class Stop { None, End, Fault };
    struct Chunk {
        size_t rows = 0;
        Stop stop = Stop::None;
        const char* stopAt = nullptr;  // the line that ends this chunk's part of the read
        const char* faultAt = nullptr;
        std::string fault;
    };
    std::vector<Chunk> chunks(n);

    // Walks the lines of chunk i; visit(p, le, next, kind) is called for each event line
    // that gives a row (Keep), that lies after the interval (Late) or that has no time
    // (NoTime); a visit that returns false ends the walk.
    enum class Kind { Keep, Late, NoTime };
    auto walk = [&](size_t i, auto&& visit) {
        const char* p = bounds[i];
        const char* ce = chunks[i].stop != Stop::None ? chunks[i].stopAt : bounds[i + 1];
        while (p < ce) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(ce - p)));
            const char* le = nl ? nl : ce;
            const char* next = nl ? nl + 1 : ce;
            if (le > p && le[-1] == '\r') --le;
            if (Layout::isEvent(p, le)) {
                Kind k = Kind::Keep;
                if (cut) {
                    double t = 0;
                    if (!timeOfLine(p, le, t)) k = Kind::NoTime;
                    else if (t > cut->end) k = Kind::Late;
                    else if (t < cut->start) { p = next; continue; }
                }
                if (!visit(p, le, next, k)) return;
            }
            p = next;
        }
    };

    // First pass: rows per chunk, and where an interval's end stops the read (a line
    // without a time stops it too, after that line, which the second pass reports).
    runParallel(n, [&](size_t i) {
        Chunk& c = chunks[i];
        walk(i, [&](const char* p, const char*, const char* next, Kind k) {
            if (k == Kind::Keep) { ++c.rows; return true; }
            c.stop = Stop::End;
            c.stopAt = k == Kind::Late ? p : next;
            return false;
        });
    });
    size_t used = n;
    for (size_t i = 0; i < n; ++i)
        if (chunks[i].stop != Stop::None) { used = i + 1; break; }
    std::vector<size_t> firstRow(used + 1, 0);
    for (size_t i = 0; i < used; ++i) firstRow[i + 1] = firstRow[i] + chunks[i].rows;
    sizeColumns(out, firstRow[used], Layout::withC8, Layout::withC13);

    // Second pass: every chunk parses straight into its own rows.
    std::vector<RowSink> sinks(used);
    runParallel(used, [&](size_t i) {
        Chunk& c = chunks[i];
        RowSink& s = sinks[i];
        s.out = &out;
        s.row = firstRow[i];
        walk(i, [&](const char* p, const char* le, const char*, Kind k) {
            try {
                if (k == Kind::Late) return false;
                if (k == Kind::NoTime) {
                    FieldCursor f(p, le);
                    f.field("event");
                    f.number("time");
                    throw LineFault{"the line has no time"};
                }
                Layout::parse(p, le, s);
                ++s.row;
                return true;
            } catch (const LineFault& lf) {
                c.stop = Stop::Fault;
                c.faultAt = p;
                c.fault = lf.what;
                return false;
            }
        });
    });
    for (size_t i = 0; i < used; ++i)
        if (chunks[i].stop == Stop::Fault)
            throw Error(src.name + ", line " + std::to_string(lineNumberOf(src, chunks[i].faultAt)) + ": " +
                        chunks[i].fault);
    joinTables(out, sinks, firstRow, Layout::withFlags, Layout::withC13);
    return out;
}

} // namespace zk
