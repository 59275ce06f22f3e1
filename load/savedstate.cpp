#include "load/savedstate.h"

#include "platform/error.h"
#include "platform/files.h"
#include "load/fields.h"
#include "load/reader.h"
#include "platform/matfile.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

std::vector<double> asDoubles(const std::vector<int32_t>& v) { return std::vector<double>(v.begin(), v.end()); }

// A character matrix of the table texts of each row, column-major.
template <class Index>
std::string charMatrix(const std::vector<Index>& rows, const std::vector<std::string>& texts, size_t width) {
    const size_t n = rows.size();
    std::string m(n * width, ' ');
    for (size_t r = 0; r < n; ++r) {
        const std::string& t = texts[static_cast<size_t>(rows[r])];
        for (size_t j = 0; j < width && j < t.size(); ++j) m[r + n * j] = t[j];
    }
    return m;
}

std::string charMatrix(const std::vector<std::string>& texts, size_t width) {
    std::vector<size_t> rows(texts.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    return charMatrix(rows, texts, width);
}

} // namespace

void writeSavedState(const SharedState& s, const std::string& path, bool compress) {
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const bool wired = val(s.TRACEFORMAT, 1) == 1;
    NewFile out(path);
    MatWriter w(out.tempPath(), compress);
    w.chars("C1", n, 1, c.C1.data());
    w.numbers("C2", n, 1, c.C2.data());
    w.numbers("C3", n, 1, asDoubles(c.C3).data());
    w.numbers("C4", n, 1, asDoubles(c.C4).data());
    w.chars("C5", n, 15, charMatrix(c.C5, c.types, 15).data());
    w.numbers("C6", n, 1, asDoubles(c.C6).data());
    if (wired) w.chars("C7", n, 7, charMatrix(c.C7, c.flags, 7).data());
    else w.numbers("C7", n, 1, asDoubles(c.C7).data());
    w.numbers("C8", c.C8.size(), c.C8.empty() ? 0 : 1, asDoubles(c.C8).data());
    w.numbers("C9", n, 1, c.C9.data());
    w.numbers("C10", n, 1, c.C10.data());
    w.numbers("C11", n, 1, asDoubles(c.C11).data());
    w.numbers("C12", n, 1, asDoubles(c.C12).data());
    if (!c.C13.empty()) w.chars("C13", n, 3, charMatrix(c.C13, c.levels, 3).data());
    else w.numbers("C13", 0, 0, nullptr);
    w.scalar("LNOD", val(s.LNOD));
    w.chars("PAKIETY", s.PAKIETY.size(), 15, charMatrix(s.PAKIETY, 15).data());
    w.scalar("TRACEFORMAT", val(s.TRACEFORMAT, 1));
    w.text("pole", s.pole);
    w.scalar("MAC", val(s.MAC));
    w.scalar("PLIKINT", val(s.PLIKINT));
    w.numbers("FID", s.FID.size(), s.FID.empty() ? 0 : 1, s.FID.data());
    w.numbers("PAKROZ", s.PAKROZ.size(), s.PAKROZ.empty() ? 0 : 1, s.PAKROZ.data());
    w.text("rozpak", s.rozpak);
    w.close();
    // matio reports no failed write: before the file replaces the name, it must have
    // the size of what was written and pass the reader's structural check, its
    // variables being those written
    out.commit([&](const std::string& temp, uint64_t size) {
        const std::optional<uint64_t> want = w.bytes();
        if (want && *want != size) {
            if (w.lastError()) throw Error(std::string(std::strerror(w.lastError())) + ".");
            throw Error("the file holds " + std::to_string(size) + " of its " + std::to_string(*want) + " bytes.");
        }
        const std::set<std::string> names(w.names().begin(), w.names().end());
        if (checkMatFile(temp, names) != w.names())
            throw Error("the file does not hold the variables written.");
    });
}

namespace {

const std::set<std::string>& acceptedNames() {
    static const std::set<std::string> names = {
        "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11", "C12", "C13", "C14", "C15", "C16",
        "LNOD", "PAKIETY", "TRACEFORMAT", "pole", "MAC", "PLIKINT", "FID", "PAKROZ", "rozpak"};
    return names;
}

[[noreturn]] void bad(const std::string& path, const std::string& what) {
    throw Error(path + " is no saved state of a trace: " + what);
}

// The texts of the rows of a character matrix, each row once, and the row indexes; more
// than limit distinct texts raise an error.
template <class Index>
void charRows(const MatArray& a, std::vector<Index>& rows, std::vector<std::string>& texts, size_t limit,
              const std::string& path) {
    const size_t n = a.rows, w = a.cols;
    TextTable table(texts);
    rows.resize(n);
    std::string row(w, ' ');
    for (size_t r = 0; r < n; ++r) {
        for (size_t j = 0; j < w; ++j) row[j] = a.chars[r + n * j];
        const size_t k = table.index(row);
        if (k >= limit) bad(path, a.name + " holds more than " + std::to_string(limit) + " distinct texts");
        rows[r] = static_cast<Index>(k);
    }
}

std::vector<std::string> textRows(const MatArray& a) {
    std::vector<std::string> out(a.rows, std::string(a.cols, ' '));
    for (size_t r = 0; r < a.rows; ++r)
        for (size_t j = 0; j < a.cols; ++j) out[r][j] = a.chars[r + a.rows * j];
    return out;
}

std::string textOf(const MatArray& a) {
    std::string out;
    for (auto& row : textRows(a)) out += row;
    return out;
}

std::vector<int32_t> wholeNumbers(const MatArray& a, const std::string& path) {
    std::vector<int32_t> out(a.numbers.size());
    for (size_t i = 0; i < out.size(); ++i) {
        double x = a.numbers[i];
        if (!(x == std::floor(x) && x >= INT32_MIN && x <= INT32_MAX)) bad(path, a.name + " holds a value that is no whole number");
        out[i] = static_cast<int32_t>(x);
    }
    return out;
}

const std::vector<double>& finite(const MatArray& a, const std::string& path) {
    for (double x : a.numbers)
        if (!std::isfinite(x)) bad(path, a.name + " holds a value that is not finite");
    return a.numbers;
}

// A list text ("-a|+b|-c") that is not the items in order, each after a mark "-" or "+",
// raises an error.
void checkListText(const std::string& text, const std::vector<std::string>& items, const std::string& name,
                   const std::string& path) {
    size_t p = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && (p >= text.size() || text[p++] != '|')) bad(path, name + " does not list its items");
        if (p >= text.size() || (text[p] != '-' && text[p] != '+') || text.compare(p + 1, items[i].size(), items[i]) != 0)
            bad(path, name + " does not list its items");
        p += 1 + items[i].size();
    }
    if (p != text.size()) bad(path, name + " does not list its items");
}

// The values the load computes from the columns, which a saved state must hold as they are.
void checkDerived(const SavedState& st, const std::string& path) {
    const TraceColumns& c = st.cols;
    double top = -HUGE_VAL;
    for (int32_t x : c.C3) top = std::max(top, double(x));
    for (int32_t x : c.C4) top = std::max(top, double(x));
    for (double x : c.C9) top = std::max(top, std::floor(x));
    for (double x : c.C10) top = std::max(top, std::floor(x));
    if (*st.LNOD != top + 1) bad(path, "LNOD is not one more than the largest node number");

    std::vector<std::string> types;
    std::vector<bool> seen(c.types.size());
    for (uint16_t k : c.C5)
        if (!seen[k]) {
            seen[k] = true;
            types.push_back(c.types[k]);
        }
    if (*st.PAKIETY != types) bad(path, "PAKIETY is not the list of the packet types of C5");
    checkListText(*st.pole, types, "pole", path);

    std::vector<double> sizes(c.C6.begin(), c.C6.end());
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    if (*st.PAKROZ != sizes) bad(path, "PAKROZ is not the list of the packet sizes of C6");
    std::vector<std::string> sizeTexts;
    for (double x : sizes) sizeTexts.push_back(num2str(x));
    checkListText(*st.rozpak, sizeTexts, "rozpak", path);
}

} // namespace

SavedState readSavedState(const std::string& path) {
    std::map<std::string, MatArray> vars;
    for (MatArray& a : readMatFile(path, acceptedNames())) vars[a.name] = std::move(a);
    if (vars.empty()) bad(path, "it holds none of the variables of a saved state");
    SavedState st;
    auto need = [&](const std::string& name) -> const MatArray& {
        auto it = vars.find(name);
        if (it == vars.end()) bad(path, name + " is missing");
        return it->second;
    };
    auto scalar = [&](const char* name, std::optional<double>& out, std::initializer_list<double> allowed) {
        const MatArray& a = need(name);
        if (a.kind != MatArray::Kind::Numeric || a.size() != 1) bad(path, std::string(name) + " is not a number");
        out = a.numbers[0];
        if (allowed.size() && std::find(allowed.begin(), allowed.end(), *out) == allowed.end())
            bad(path, std::string(name) + " is not one of its values");
    };
    scalar("TRACEFORMAT", st.TRACEFORMAT, {1, 2});
    const bool wired = *st.TRACEFORMAT == 1;

    // the columns: present, one row count, the right kinds and widths
    const size_t n = need("C1").rows;
    if (n == 0) bad(path, "it holds no events");
    auto column = [&](const std::string& name, size_t width, bool chars) -> const MatArray& {
        const MatArray& a = need(name);
        bool ok = chars ? a.kind == MatArray::Kind::Char && a.rows == n && a.cols == width
                        : a.kind == MatArray::Kind::Numeric && a.size() == n && a.isVector();
        if (!ok) {
            if (chars) bad(path, name + " is not a character matrix of " + std::to_string(n) + " rows and " + std::to_string(width) + " columns");
            bad(path, name + " is not a numeric column of " + std::to_string(n) + " rows");
        }
        return a;
    };
    TraceColumns& c = st.cols;
    const MatArray& c1 = column("C1", 1, true);
    c.C1.assign(c1.chars.begin(), c1.chars.end());
    c.C2 = finite(column("C2", 1, false), path);
    c.C3 = wholeNumbers(column("C3", 1, false), path);
    c.C4 = wholeNumbers(column("C4", 1, false), path);
    charRows(column("C5", 15, true), c.C5, c.types, kMaxTypes, path);
    c.C6 = wholeNumbers(column("C6", 1, false), path);
    if (wired) charRows(column("C7", 7, true), c.C7, c.flags, kMaxFlags, path);
    else c.C7 = wholeNumbers(column("C7", 1, false), path);
    {
        const MatArray& c8 = need("C8");
        if (!(c8.kind == MatArray::Kind::Numeric && (c8.size() == 0 || (c8.size() == n && c8.isVector()))))
            bad(path, "C8 is not a numeric column of " + std::to_string(n) + " rows");
        if (wired && c8.size() == 0) bad(path, "C8 holds no flow ids");
        c.C8 = wholeNumbers(c8, path);
    }
    c.C9 = finite(column("C9", 1, false), path);
    c.C10 = finite(column("C10", 1, false), path);
    c.C11 = wholeNumbers(column("C11", 1, false), path);
    c.C12 = wholeNumbers(column("C12", 1, false), path);
    if (!wired) charRows(column("C13", 3, true), c.C13, c.levels, kMaxLevels, path);
    for (auto [name, dest, flag] : {std::tuple{"C14", &c.C14, &st.hasC14}, std::tuple{"C15", &c.C15, &st.hasC15},
                                    std::tuple{"C16", &c.C16, &st.hasC16}}) {
        auto it = vars.find(name);
        if (it == vars.end()) continue;
        const MatArray& a = it->second;
        if (a.kind != MatArray::Kind::Numeric || !(a.size() == 0 || (a.size() == n && a.isVector())))
            bad(path, std::string(name) + " is not a numeric column of " + std::to_string(n) + " rows");
        *dest = a.numbers;
        *flag = true;
    }

    // the numbers and the lists
    scalar("LNOD", st.LNOD, {});
    scalar("MAC", st.MAC, {0, 1});
    scalar("PLIKINT", st.PLIKINT, {0, 1});
    {
        const MatArray& a = need("PAKIETY");
        if (a.kind != MatArray::Kind::Char || a.cols != 15)
            bad(path, "PAKIETY is not a list of 15-character texts");
        st.PAKIETY = textRows(a);
    }
    for (auto [name, dest] : {std::pair{"pole", &st.pole}, std::pair{"rozpak", &st.rozpak}}) {
        const MatArray& a = need(name);
        if (a.kind != MatArray::Kind::Char || a.rows > 1) bad(path, std::string(name) + " is not a text");
        *dest = textOf(a);
    }
    for (auto [name, dest] : {std::pair{"FID", &st.FID}, std::pair{"PAKROZ", &st.PAKROZ}}) {
        const MatArray& a = need(name);
        if (a.kind != MatArray::Kind::Numeric || !(a.size() == 0 || a.isVector()))
            bad(path, std::string(name) + " is not a numeric column");
        *dest = a.numbers;
    }
    if (wired) {
        const MatArray& fid = need("FID");
        if (fid.size() != n) bad(path, "FID is not a column of " + std::to_string(n) + " flow ids");
        (void)wholeNumbers(fid, path);
    }
    checkDerived(st, path);
    return st;
}

void applySavedState(SharedState& s, SavedState&& st) {
    std::vector<double> c14 = std::move(s.cols.C14), c15 = std::move(s.cols.C15), c16 = std::move(s.cols.C16);
    s.cols = std::move(st.cols);
    if (!st.hasC14) s.cols.C14 = std::move(c14);
    if (!st.hasC15) s.cols.C15 = std::move(c15);
    if (!st.hasC16) s.cols.C16 = std::move(c16);
    if (st.LNOD) s.LNOD = st.LNOD;
    if (st.TRACEFORMAT) s.TRACEFORMAT = st.TRACEFORMAT;
    if (st.MAC) s.MAC = st.MAC;
    if (st.PLIKINT) s.PLIKINT = st.PLIKINT;
    if (st.PAKIETY) s.PAKIETY = std::move(*st.PAKIETY);
    if (st.pole) s.pole = std::move(*st.pole);
    if (st.rozpak) s.rozpak = std::move(*st.rozpak);
    if (st.FID) s.FID = std::move(*st.FID);
    if (st.PAKROZ) s.PAKROZ = std::move(*st.PAKROZ);
}

} // namespace zk
