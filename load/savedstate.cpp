#include "load/savedstate.h"

#include "platform/error.h"
#include "platform/files.h"
#include "load/fields.h"
#include "load/reader.h"
#include "load/trace.h"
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
void checkDerived(const SavedState& saved, const std::string& path) {
    const TraceColumns& c = saved.cols;
    double top = -HUGE_VAL;
    for (int32_t x : c.C3) top = std::max(top, double(x));
    for (int32_t x : c.C4) top = std::max(top, double(x));
    for (double x : c.C9) top = std::max(top, std::floor(x));
    for (double x : c.C10) top = std::max(top, std::floor(x));
    if (*saved.LNOD != top + 1) bad(path, "LNOD is not one more than the largest node number");

    std::vector<std::string> types;
    std::vector<bool> seen(c.types.size());
    for (uint16_t k : c.C5)
        if (!seen[k]) {
            seen[k] = true;
            types.push_back(c.types[k]);
        }
    if (*saved.PAKIETY != types) bad(path, "PAKIETY is not the list of the packet types of C5");
    checkListText(*saved.pole, types, "pole", path);

    std::vector<double> sizes(c.C6.begin(), c.C6.end());
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    if (*saved.PAKROZ != sizes) bad(path, "PAKROZ is not the list of the packet sizes of C6");
    std::vector<std::string> sizeTexts;
    for (double x : sizes) sizeTexts.push_back(num2str(x));
    checkListText(*saved.rozpak, sizeTexts, "rozpak", path);
}

// The times a trace file may hold (load/trace.h), which a saved state must hold too.
void checkTimes(const SavedState& saved, const std::string& path) {
    if (const std::optional<size_t> row = firstTimeTooLarge(saved.cols))
        bad(path, "C2, row " + std::to_string(*row + 1) + ": " + timeTooLargeText(saved.cols.C2[*row]));
}

// The variables of a saved-state file, each found and checked by name.
class SavedFile {
public:
    explicit SavedFile(const std::string& path) : path_(path) {
        for (MatArray& a : readMatFile(path, acceptedNames())) vars_[a.name] = std::move(a);
        if (vars_.empty()) fail("it holds none of the variables of a saved state");
    }
    [[noreturn]] void fail(const std::string& what) const { bad(path_, what); }
    const std::string& path() const { return path_; }

    const MatArray* find(const std::string& name) const {
        auto it = vars_.find(name);
        return it == vars_.end() ? nullptr : &it->second;
    }
    const MatArray& need(const std::string& name) const {
        const MatArray* a = find(name);
        if (!a) fail(name + " is missing");
        return *a;
    }
    // A number, one of allowed when any are given.
    void scalar(const char* name, std::optional<double>& out, std::initializer_list<double> allowed) const {
        const MatArray& a = need(name);
        if (a.kind != MatArray::Kind::Numeric || a.size() != 1) fail(std::string(name) + " is not a number");
        out = a.numbers[0];
        if (allowed.size() && std::find(allowed.begin(), allowed.end(), *out) == allowed.end())
            fail(std::string(name) + " is not one of its values");
    }
    // A column of the trace: characters of the width given, or numbers, in rows rows.
    const MatArray& column(const std::string& name, size_t rows, size_t width, bool chars) const {
        const MatArray& a = need(name);
        bool ok = chars ? a.kind == MatArray::Kind::Char && a.rows == rows && a.cols == width
                        : a.kind == MatArray::Kind::Numeric && a.size() == rows && a.isVector();
        if (!ok) {
            if (chars) fail(name + " is not a character matrix of " + std::to_string(rows) + " rows and " + std::to_string(width) + " columns");
            fail(name + " is not a numeric column of " + std::to_string(rows) + " rows");
        }
        return a;
    }
    // A numeric column that may also be empty.
    const MatArray& emptyOrColumn(const std::string& name, const MatArray& a, size_t rows) const {
        if (a.kind != MatArray::Kind::Numeric || !(a.size() == 0 || (a.size() == rows && a.isVector())))
            fail(name + " is not a numeric column of " + std::to_string(rows) + " rows");
        return a;
    }

private:
    std::string path_;
    std::map<std::string, MatArray> vars_;
};

// The columns: present, one row count, the right kinds and widths.
void readColumns(const SavedFile& file, bool wired, size_t rows, SavedState& saved) {
    const std::string& path = file.path();
    auto numbers = [&](const std::string& name) -> const MatArray& { return file.column(name, rows, 1, false); };
    TraceColumns& c = saved.cols;
    const MatArray& c1 = file.column("C1", rows, 1, true);
    c.C1.assign(c1.chars.begin(), c1.chars.end());
    c.C2 = finite(numbers("C2"), path);
    c.C3 = wholeNumbers(numbers("C3"), path);
    c.C4 = wholeNumbers(numbers("C4"), path);
    charRows(file.column("C5", rows, 15, true), c.C5, c.types, kMaxTypes, path);
    c.C6 = wholeNumbers(numbers("C6"), path);
    if (wired) charRows(file.column("C7", rows, 7, true), c.C7, c.flags, kMaxFlags, path);
    else c.C7 = wholeNumbers(numbers("C7"), path);
    const MatArray& c8 = file.emptyOrColumn("C8", file.need("C8"), rows);
    if (wired && c8.size() == 0) file.fail("C8 holds no flow ids");
    c.C8 = wholeNumbers(c8, path);
    c.C9 = finite(numbers("C9"), path);
    c.C10 = finite(numbers("C10"), path);
    c.C11 = wholeNumbers(numbers("C11"), path);
    c.C12 = wholeNumbers(numbers("C12"), path);
    if (!wired) charRows(file.column("C13", rows, 3, true), c.C13, c.levels, kMaxLevels, path);
    for (auto [name, dest, flag] : {std::tuple{"C14", &c.C14, &saved.hasC14}, std::tuple{"C15", &c.C15, &saved.hasC15},
                                    std::tuple{"C16", &c.C16, &saved.hasC16}}) {
        const MatArray* a = file.find(name);
        if (!a) continue;
        *dest = file.emptyOrColumn(name, *a, rows).numbers;
        *flag = true;
    }
}

// The node count, the layout marks, the packet-type and size lists and the flow ids.
void readNumbersAndLists(const SavedFile& file, bool wired, size_t rows, SavedState& saved) {
    file.scalar("LNOD", saved.LNOD, {});
    file.scalar("MAC", saved.MAC, {0, 1});
    file.scalar("PLIKINT", saved.PLIKINT, {0, 1});
    const MatArray& types = file.need("PAKIETY");
    if (types.kind != MatArray::Kind::Char || types.cols != 15) file.fail("PAKIETY is not a list of 15-character texts");
    saved.PAKIETY = textRows(types);
    for (auto [name, dest] : {std::pair{"pole", &saved.pole}, std::pair{"rozpak", &saved.rozpak}}) {
        const MatArray& a = file.need(name);
        if (a.kind != MatArray::Kind::Char || a.rows > 1) file.fail(std::string(name) + " is not a text");
        *dest = textOf(a);
    }
    for (auto [name, dest] : {std::pair{"FID", &saved.FID}, std::pair{"PAKROZ", &saved.PAKROZ}}) {
        const MatArray& a = file.need(name);
        if (a.kind != MatArray::Kind::Numeric || !(a.size() == 0 || a.isVector()))
            file.fail(std::string(name) + " is not a numeric column");
        *dest = a.numbers;
    }
    if (wired) {
        const MatArray& fid = file.need("FID");
        if (fid.size() != rows) file.fail("FID is not a column of " + std::to_string(rows) + " flow ids");
        (void)wholeNumbers(fid, file.path());
    }
}

} // namespace

SavedState readSavedState(const std::string& path) {
    const SavedFile file(path);
    SavedState saved;
    file.scalar("TRACEFORMAT", saved.TRACEFORMAT, {1, 2});
    const bool wired = *saved.TRACEFORMAT == 1;
    const size_t rows = file.need("C1").rows;
    if (rows == 0) file.fail("it holds no events");
    readColumns(file, wired, rows, saved);
    readNumbersAndLists(file, wired, rows, saved);
    checkDerived(saved, path);
    checkTimes(saved, path);
    return saved;
}

void applySavedState(SharedState& s, SavedState&& saved) {
    std::vector<double> c14 = std::move(s.cols.C14), c15 = std::move(s.cols.C15), c16 = std::move(s.cols.C16);
    s.cols = std::move(saved.cols);
    if (!saved.hasC14) s.cols.C14 = std::move(c14);
    if (!saved.hasC15) s.cols.C15 = std::move(c15);
    if (!saved.hasC16) s.cols.C16 = std::move(c16);
    if (saved.LNOD) s.LNOD = saved.LNOD;
    if (saved.TRACEFORMAT) s.TRACEFORMAT = saved.TRACEFORMAT;
    if (saved.MAC) s.MAC = saved.MAC;
    if (saved.PLIKINT) s.PLIKINT = saved.PLIKINT;
    if (saved.PAKIETY) s.PAKIETY = std::move(*saved.PAKIETY);
    if (saved.pole) s.pole = std::move(*saved.pole);
    if (saved.rozpak) s.rozpak = std::move(*saved.rozpak);
    if (saved.FID) s.FID = std::move(*saved.FID);
    if (saved.PAKROZ) s.PAKROZ = std::move(*saved.PAKROZ);
}

} // namespace zk
