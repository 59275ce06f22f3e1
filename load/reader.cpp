#include "load/reader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <system_error>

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
            if (j >= limit) throw LineFault{"more than " + std::to_string(limit) + " distinct " + what};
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

std::string cutLineWarning(const std::string& file, const CutLine& cut) {
    return "WARNING: " + file + ", line " + std::to_string(cut.line) + ": the last line is cut off (" + cut.fault +
           ") and has been skipped.";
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

// The bytes of a row of the columns a layout fills.
uint64_t rowBytes(bool withC8, bool withC13) {
    using C = TraceColumns;
    return each<decltype(C::C1)> + each<decltype(C::C2)> + each<decltype(C::C3)> + each<decltype(C::C4)> +
           each<decltype(C::C5)> + each<decltype(C::C6)> + each<decltype(C::C7)> + each<decltype(C::C9)> +
           each<decltype(C::C10)> + each<decltype(C::C11)> + each<decltype(C::C12)> +
           (withC8 ? each<decltype(C::C8)> : 0) + (withC13 ? each<decltype(C::C13)> : 0);
}

void sizeEachColumn(TraceColumns& c, size_t rows, bool withC8, bool withC13) {
    std::vector<std::function<void()>> jobs = {
        [&] { sizeColumn(c.C1, rows); }, [&] { sizeColumn(c.C2, rows); }, [&] { sizeColumn(c.C3, rows); },
        [&] { sizeColumn(c.C4, rows); }, [&] { sizeColumn(c.C5, rows); }, [&] { sizeColumn(c.C6, rows); },
        [&] { sizeColumn(c.C7, rows); }, [&] { sizeColumn(c.C9, rows); }, [&] { sizeColumn(c.C10, rows); },
        [&] { sizeColumn(c.C11, rows); }, [&] { sizeColumn(c.C12, rows); },
    };
    if (withC8) jobs.push_back([&] { sizeColumn(c.C8, rows); });
    if (withC13) jobs.push_back([&] { sizeColumn(c.C13, rows); });
    if (rows >= (size_t{1} << 16)) {
        try {
            runParallel(jobs.size(), [&](size_t i) { jobs[i](); });
            return;
        } catch (const std::system_error& e) {
            // no thread could be started (its stack did not fit in the memory left, say): the
            // columns are sized one after the other, those sized already kept as they are
            if (e.code() != std::errc::resource_unavailable_try_again) throw;
        }
    }
    for (auto& j : jobs) j();
}

} // namespace

uint64_t columnBytes(const TraceColumns& c) {
    auto bytes = [](const auto& v) { return static_cast<uint64_t>(v.size()) * each<std::decay_t<decltype(v)>>; };
    return bytes(c.C1) + bytes(c.C2) + bytes(c.C3) + bytes(c.C4) + bytes(c.C5) + bytes(c.C6) + bytes(c.C7) +
           bytes(c.C8) + bytes(c.C9) + bytes(c.C10) + bytes(c.C11) + bytes(c.C12) + bytes(c.C13) + bytes(c.C14) +
           bytes(c.C15) + bytes(c.C16);
}

void sizeColumns(TraceColumns& c, size_t rows, bool withC8, bool withC13) {
    try {
        sizeEachColumn(c, rows, withC8, withC13);
    } catch (const std::bad_alloc&) {
        throw RowsBeyondMemory(rows, rows * rowBytes(withC8, withC13));
    }
}

} // namespace zk
