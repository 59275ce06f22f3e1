#include "load/reader.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace zk {

size_t pieceCount(size_t bytes) {
    constexpr size_t minChunk = size_t{1} << 20;
    return std::max<size_t>(1, std::min(coreCount() * 16, bytes / minChunk));
}

std::vector<size_t> cutAtLines(const TextSource& text, size_t from, size_t to, size_t n) {
    std::vector<size_t> bounds{from};
    const size_t size = to - from;
    for (size_t i = 1; i < n; ++i) {
        size_t p = std::max(bounds.back(), from + size / n * i);
        // a cut inside a line longer than a line may be: the chunk that holds its start
        // takes the rest of the text, and its walk names the line
        const size_t next = p < to ? text.nextLineStartWithin(p, LineReader::kMaxLineBytes) : to;
        bounds.push_back(std::min(to, next));
    }
    bounds.push_back(to);
    return bounds;
}

namespace {

// Joins one kind of table: the chunks' texts in chunk order, each kept once; then the rows
// of each chunk are rewritten to the joined indexes. The joined table may hold no more
// texts than the column's index type can tell apart (limit), whatever each chunk held.
template <class T>
void joinTable(std::vector<std::string>& joined, std::vector<T>& column, std::vector<RowSink>& sinks,
               const std::vector<size_t>& firstRow, std::vector<std::string> RowSink::*table, size_t limit,
               const char* what) {
    TextTable all(joined);
    std::vector<std::vector<T>> remap(sinks.size());
    std::vector<bool> identity(sinks.size(), true);
    for (size_t i = 0; i < sinks.size(); ++i)
        for (size_t k = 0; k < (sinks[i].*table).size(); ++k) {
            const size_t j = all.index((sinks[i].*table)[k]);
            if (j >= limit) throw LineFault{message("more than {} distinct {}", limit, what)};
            T g = static_cast<T>(j);
            remap[i].push_back(g);
            if (g != static_cast<T>(k)) identity[i] = false;
        }
    runClaimed(sinks.size(), [&](size_t i) {
        if (identity[i]) return;
        for (size_t r = firstRow[i]; r < firstRow[i + 1]; ++r)
            column[r] = remap[i][static_cast<size_t>(column[r])];
    });
}

} // namespace

void joinTables(TraceColumns& out, std::vector<RowSink>& sinks, const std::vector<size_t>& firstRow, bool flags,
                bool levels) {
    joinTable(out.types, out.C5, sinks, firstRow, &RowSink::types, kMaxTypes, "packet types");
    if (flags) joinTable(out.flags, out.C7, sinks, firstRow, &RowSink::flags, kMaxFlags, "flags");
    if (levels) joinTable(out.levels, out.C13, sinks, firstRow, &RowSink::levels, kMaxLevels, "levels");
}

Message cutLineWarning(const std::string& file, const CutLine& cut) {
    return message("WARNING: {}, line {}: the last line is cut off ({}) and has been skipped.", file, cut.line,
                   cut.fault);
}

void dropLastRow(TraceColumns& c) {
    auto drop = [](auto& v) {
        if (!v.empty()) v.pop_back();
    };
    drop(c.C1), drop(c.C2), drop(c.C3), drop(c.C4), drop(c.C5), drop(c.C6), drop(c.C7), drop(c.C8);
    drop(c.C9), drop(c.C10), drop(c.C11), drop(c.C12), drop(c.C13);
}

namespace {

template <class Column>
constexpr uint64_t each = sizeof(typename Column::value_type);

// One column to size: how, and the bytes it takes a row.
struct ColumnSizing {
    std::function<void()> size;
    uint64_t rowBytes;
};
template <class T>
ColumnSizing sizing(std::vector<T>& v, size_t rows) {
    return {.size = [&v, rows] { sizeColumn(v, rows); }, .rowBytes = sizeof(T)};
}

// Sizes each column, on a thread of its own when the rows are many; raises std::bad_alloc.
void sizeEachColumn(std::vector<ColumnSizing>& columns, size_t rows) {
    if (rows >= (size_t{1} << 16)) runParallel(columns.size(), [&](size_t i) { columns[i].size(); });
    else
        for (ColumnSizing& c : columns) c.size();
}

} // namespace

uint64_t columnBytes(const TraceColumns& c) {
    auto bytes = [](const auto& v) { return static_cast<uint64_t>(v.size()) * each<std::decay_t<decltype(v)>>; };
    return bytes(c.C1) + bytes(c.C2) + bytes(c.C3) + bytes(c.C4) + bytes(c.C5) + bytes(c.C6) + bytes(c.C7) +
           bytes(c.C8) + bytes(c.C9) + bytes(c.C10) + bytes(c.C11) + bytes(c.C12) + bytes(c.C13) + bytes(c.C14) +
           bytes(c.C15) + bytes(c.C16);
}

void sizeColumns(TraceColumns& c, size_t rows, bool withC8, bool withC13) {
    std::vector<ColumnSizing> columns = {
        sizing(c.C1, rows), sizing(c.C2, rows), sizing(c.C3, rows), sizing(c.C4, rows),
        sizing(c.C5, rows), sizing(c.C6, rows), sizing(c.C7, rows), sizing(c.C9, rows),
        sizing(c.C10, rows), sizing(c.C11, rows), sizing(c.C12, rows),
    };
    if (withC8) columns.push_back(sizing(c.C8, rows));
    if (withC13) columns.push_back(sizing(c.C13, rows));
    try {
        sizeEachColumn(columns, rows);
    } catch (const std::bad_alloc&) {
        uint64_t rowBytes = 0;
        for (const ColumnSizing& column : columns) rowBytes += column.rowBytes;
        throw RowsBeyondMemory(rows, rows * rowBytes);
    }
}

} // namespace zk
