#include "load/reader.h"

#include <algorithm>
#include <functional>

namespace zk {

size_t chunkCount(size_t bytes) {
    constexpr size_t minChunk = size_t{1} << 20;   // below this, threads cost more than they give
    size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min(cores, bytes / minChunk));
}

std::vector<const char*> cutAtLines(const char* b, const char* e, size_t n) {
    std::vector<const char*> bounds{b};
    const size_t size = static_cast<size_t>(e - b);
    for (size_t i = 1; i < n; ++i) {
        const char* p = std::max(bounds.back(), b + size / n * i);
        const char* nl = p < e ? static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p))) : nullptr;
        bounds.push_back(nl ? nl + 1 : e);
    }
    bounds.push_back(e);
    return bounds;
}

long lineNumberOf(const ReadSource& src, const char* at) {
    const char* base = src.base ? src.base : at;
    return src.baseLine + static_cast<long>(std::count(base, at, '\n'));
}

namespace {

// Joins one kind of table: the chunks' texts in chunk order, each kept once; then the rows
// of each chunk are rewritten to the joined indexes.
template <class T>
void joinTable(std::vector<std::string>& joined, std::vector<T>& column, std::vector<RowSink>& sinks,
               const std::vector<size_t>& firstRow, std::vector<std::string> RowSink::*table) {
    TextTable all(joined);
    std::vector<std::vector<T>> remap(sinks.size());
    std::vector<bool> identity(sinks.size(), true);
    for (size_t i = 0; i < sinks.size(); ++i)
        for (size_t k = 0; k < (sinks[i].*table).size(); ++k) {
            T g = static_cast<T>(all.index((sinks[i].*table)[k]));
            remap[i].push_back(g);
            if (g != static_cast<T>(k)) identity[i] = false;
        }
    runParallel(sinks.size(), [&](size_t i) {
        if (identity[i]) return;
        for (size_t r = firstRow[i]; r < firstRow[i + 1]; ++r)
            column[r] = remap[i][static_cast<size_t>(column[r])];
    });
}

} // namespace

void joinTables(TraceColumns& out, std::vector<RowSink>& sinks, const std::vector<size_t>& firstRow, bool flags,
                bool levels) {
    joinTable(out.types, out.C5, sinks, firstRow, &RowSink::types);
    if (flags) joinTable(out.flags, out.C7, sinks, firstRow, &RowSink::flags);
    if (levels) joinTable(out.levels, out.C13, sinks, firstRow, &RowSink::levels);
}

void sizeColumns(TraceColumns& c, size_t rows, bool withC8, bool withC13) {
    std::vector<std::function<void()>> jobs = {
        [&] { c.C1.resize(rows); }, [&] { c.C2.resize(rows); }, [&] { c.C3.resize(rows); },
        [&] { c.C4.resize(rows); }, [&] { c.C5.resize(rows); }, [&] { c.C6.resize(rows); },
        [&] { c.C7.resize(rows); }, [&] { c.C9.resize(rows); }, [&] { c.C10.resize(rows); },
        [&] { c.C11.resize(rows); }, [&] { c.C12.resize(rows); },
    };
    if (withC8) jobs.push_back([&] { c.C8.resize(rows); });
    if (withC13) jobs.push_back([&] { c.C13.resize(rows); });
    if (rows < (size_t{1} << 16)) {
        for (auto& j : jobs) j();
        return;
    }
    runParallel(jobs.size(), [&](size_t i) { jobs[i](); });
}

} // namespace zk
