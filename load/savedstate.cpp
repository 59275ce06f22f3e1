#include "load/savedstate.h"

#include "platform/error.h"
#include "platform/files.h"
#include "load/fields.h"
#include "load/reader.h"
#include "load/trace.h"
#include "platform/matfile.h"
#include "platform/memory.h"
#include "platform/parallel.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <new>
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
            if (w.lastError()) throw Error(message("{}.", std::strerror(w.lastError())));
            throw Error(message("the file holds {} of its {} bytes.", size, *want));
        }
        const std::set<std::string> names(w.names().begin(), w.names().end());
        const MatContents read = checkMatFile(temp, names);
        if (read.names != w.names() || read.count != w.names().size())
            throw Error("the file does not hold the variables written.");
    });
}

namespace {

// What the header of a variable of a saved state must declare.
enum class Shape {
    charColumn,     // a character matrix of the trace's rows and `width` columns
    numberColumn,   // a numeric column of the trace's rows
    emptyOrColumn,  // the same, or empty
    flowIds,        // a numeric column of the trace's rows, not empty
    number,         // one number
    typeList,       // a list of 15-character texts
    text,           // a text of one row (or none)
    numberList,     // a numeric column (or row), or empty
    flowIdList,     // a numeric column of the trace's rows (or a row)
};

// The variables a saved state holds, in the order in which they are read, and the shapes
// their headers must declare: in both layouts, or in one of them alone (C14 to C16 may be
// missing).
enum class Layouts { both, wired, wireless };
struct Expected {
    const char* name;
    Shape shape;
    size_t width = 0;   // of a character column
    Layouts in = Layouts::both;
    bool optional = false;
};
const Expected kExpected[] = {
    {.name = "C1", .shape = Shape::charColumn, .width = 1},
    {.name = "C2", .shape = Shape::numberColumn},
    {.name = "C3", .shape = Shape::numberColumn},
    {.name = "C4", .shape = Shape::numberColumn},
    {.name = "C5", .shape = Shape::charColumn, .width = 15},
    {.name = "C6", .shape = Shape::numberColumn},
    {.name = "C7", .shape = Shape::charColumn, .width = 7, .in = Layouts::wired},
    {.name = "C7", .shape = Shape::numberColumn, .in = Layouts::wireless},
    {.name = "C8", .shape = Shape::flowIds, .in = Layouts::wired},
    {.name = "C8", .shape = Shape::emptyOrColumn, .in = Layouts::wireless},
    {.name = "C9", .shape = Shape::numberColumn},
    {.name = "C10", .shape = Shape::numberColumn},
    {.name = "C11", .shape = Shape::numberColumn},
    {.name = "C12", .shape = Shape::numberColumn},
    {.name = "C13", .shape = Shape::charColumn, .width = 3, .in = Layouts::wireless},
    {.name = "C14", .shape = Shape::emptyOrColumn, .optional = true},
    {.name = "C15", .shape = Shape::emptyOrColumn, .optional = true},
    {.name = "C16", .shape = Shape::emptyOrColumn, .optional = true},
    {.name = "LNOD", .shape = Shape::number},
    {.name = "MAC", .shape = Shape::number},
    {.name = "PLIKINT", .shape = Shape::number},
    {.name = "PAKIETY", .shape = Shape::typeList},
    {.name = "pole", .shape = Shape::text},
    {.name = "rozpak", .shape = Shape::text},
    {.name = "FID", .shape = Shape::flowIdList, .in = Layouts::wired},
    {.name = "FID", .shape = Shape::numberList, .in = Layouts::wireless},
    {.name = "PAKROZ", .shape = Shape::numberList},
};

// The names taken from a saved-state file: its layout mark and the variables it holds.
const std::set<std::string>& acceptedNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all{"TRACEFORMAT"};
        for (const Expected& x : kExpected) all.insert(x.name);
        return all;
    }();
    return names;
}

[[noreturn]] void bad(const std::string& path, const Message& what) {
    throw Error(message("{} is no saved state of a trace: {}", path, what));
}

// A list text ("-a|+b|-c") that is not the count items in order, each after a mark "-" or
// "+", raises an error; item(i) gives the i-th item, made only when it is compared.
template <class Item>
void checkListText(const std::string& text, size_t count, Item item, const std::string& name, const std::string& path) {
    size_t p = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string& it = item(i);
        if (i > 0 && (p >= text.size() || text[p++] != '|')) bad(path, message("{} does not list its items", name));
        if (p >= text.size() || (text[p] != '-' && text[p] != '+') || text.compare(p + 1, it.size(), it) != 0)
            bad(path, message("{} does not list its items", name));
        p += 1 + it.size();
    }
    if (p != text.size()) bad(path, message("{} does not list its items", name));
}

// The values the load computes from the columns, which a saved state must hold as they are.
// The node columns hold nodes as licz_stale leaves them (readColumns), so the node count is
// one more than their largest value.
void checkDerived(const SavedState& saved, const std::string& path) {
    const TraceColumns& c = saved.cols;
    double top = -HUGE_VAL;
    for (int32_t x : c.C3) top = std::max(top, double(x));
    for (int32_t x : c.C4) top = std::max(top, double(x));
    for (double x : c.C9) top = std::max(top, x);
    for (double x : c.C10) top = std::max(top, x);
    if (*saved.LNOD != top + 1) bad(path, "LNOD is not one more than the largest node number");

    std::vector<std::string> types;
    std::vector<bool> seen(c.types.size());
    for (uint16_t k : c.C5)
        if (!seen[k]) {
            seen[k] = true;
            types.push_back(c.types[k]);
        }
    if (*saved.PAKIETY != types) bad(path, "PAKIETY is not the list of the packet types of C5");
    checkListText(*saved.pole, types.size(), [&](size_t i) -> const std::string& { return types[i]; }, "pole", path);

    const auto [lo, hi] = std::minmax_element(c.C6.begin(), c.C6.end());
    const std::vector<double> sizes = distinctSizes(c.C6, *lo, *hi);
    if (*saved.PAKROZ != sizes) bad(path, "PAKROZ is not the list of the packet sizes of C6");
    std::string sizeText;
    checkListText(*saved.rozpak, sizes.size(), [&](size_t i) -> const std::string& { return sizeText = num2str(sizes[i]); },
                  "rozpak", path);
}

// The times a trace file may hold (load/trace.h), which a saved state must hold too.
void checkTimes(const SavedState& saved, const std::string& path) {
    if (const std::optional<size_t> row = firstTimeTooLarge(saved.cols))
        bad(path, message("C2, row {}: {}", *row + 1, timeTooLargeText(saved.cols.C2[*row])));
}

// The variables of a saved-state file, each found and checked by name, and read in pieces.
class SavedFile {
public:
    explicit SavedFile(const std::string& path) : path_(path), reader_(path, acceptedNames()) {
        if (reader_.variables().empty()) fail("it holds none of the variables of a saved state");
    }
    [[noreturn]] void fail(const Message& what) const { bad(path_, what); }
    const std::string& path() const { return path_; }
    const MatReader& reader() const { return reader_; }

    const MatVariable* find(const std::string& name) const { return reader_.find(name); }
    const MatVariable& need(const std::string& name) const {
        const MatVariable* v = find(name);
        if (!v) fail(message("{} is missing", name));
        return *v;
    }
    // Raises an error naming v when its header does not declare the shape given.
    void checkShape(const MatVariable& v, Shape shape, size_t rows, size_t width = 0) const {
        const bool numeric = v.kind == MatArray::Kind::Numeric, chars = v.kind == MatArray::Kind::Char;
        const bool column = numeric && v.size() == rows && v.isVector();
        const bool list = numeric && (v.size() == 0 || v.isVector());
        switch (shape) {
        case Shape::charColumn:
            if (!(chars && v.rows == rows && v.cols == width))
                fail(message("{} is not a character matrix of {} rows and {} columns", v.name, rows, width));
            return;
        case Shape::flowIds:
            if (numeric && v.size() == 0) fail(message("{} holds no flow ids", v.name));
            [[fallthrough]];
        case Shape::numberColumn:
        case Shape::emptyOrColumn:
            if (!(column || (shape == Shape::emptyOrColumn && numeric && v.size() == 0)))
                fail(message("{} is not a numeric column of {} rows", v.name, rows));
            return;
        case Shape::number:
            if (!(numeric && v.size() == 1)) fail(message("{} is not a number", v.name));
            return;
        case Shape::typeList:
            if (!(chars && v.cols == 15)) fail(message("{} is not a list of 15-character texts", v.name));
            return;
        case Shape::text:
            if (!(chars && v.rows <= 1)) fail(message("{} is not a text", v.name));
            return;
        case Shape::numberList:
        case Shape::flowIdList:
            if (!list) fail(message("{} is not a numeric column", v.name));
            if (shape == Shape::flowIdList && v.size() != rows)
                fail(message("{} is not a column of {} flow ids", v.name, rows));
            return;
        }
    }

    // A variable of a few values, read whole.
    MatArray small(const std::string& name) const { return reader_.array(need(name).name); }
    // The rows of a character matrix, each a text (a list of no more rows than a trace has
    // packet types, checkTextLengths), and a text of one row (or none), read straight into
    // their place.
    std::vector<std::string> textRows(const MatVariable& v) const {
        std::vector<std::string> out(v.rows, std::string(v.cols, ' '));
        reader_.chars(v.name, [&](size_t first, const char* x, size_t n) {
            for (size_t i = first; i < first + n; ++i) out[i % v.rows][i / v.rows] = x[i - first];
        });
        return out;
    }
    std::string text(const MatVariable& v) const {
        std::string out;
        chars(v, out);
        return out;
    }
    // A number, one of allowed when any are given.
    void scalar(const char* name, std::optional<double>& out, std::initializer_list<double> allowed) const {
        checkShape(need(name), Shape::number, 1);
        out = small(name).numbers[0];
        if (allowed.size() && std::find(allowed.begin(), allowed.end(), *out) == allowed.end())
            fail(message("{} is not one of its values", name));
    }
    // The characters of a character array in out, straight into their place.
    template <class Chars>
    void chars(const MatVariable& v, Chars& out) const {
        reader_.chars(v.name, [&](size_t first, const char* x, size_t n) {
            std::copy(x, x + n, arriving(v, out, first + n, v.size()) + first);
        });
    }

    // The values of a numeric variable into out, each as convert(name, row, value) gives
    // it (the row counted from 0).
    template <class T, class Convert>
    void numbers(const MatVariable& v, std::vector<T>& out, Convert convert) const {
        reader_.numbers(v.name, [&](size_t first, const double* x, size_t n) {
            T* to = arriving(v, out, first + n, v.size()) + first;
            for (size_t i = 0; i < n; ++i) to[i] = convert(v.name, first + i, x[i]);
        });
    }

    // The rows of a character matrix as the indexes of their texts, the distinct texts in the
    // order of their first row; more than limit distinct texts raise an error. The matrix
    // comes column after column: after column j each row holds the number of its first j + 1
    // characters among the distinct beginnings of that length, so nothing is held but the
    // rows' indexes and those beginnings.
    template <class Index>
    void charRows(const MatVariable& v, std::vector<Index>& rows, std::vector<std::string>& texts, size_t limit) const {
        const size_t n = v.rows;
        std::vector<std::string> shorter{""}, longer;
        std::unordered_map<uint64_t, Index> step;   // (beginning, next character) -> longer beginning
        uint64_t lastKey = UINT64_MAX;
        Index last{0};
        reader_.chars(v.name, [&](size_t first, const char* x, size_t k) {
            if (first < n) arriving(v, rows, std::min(first + k, n), n);   // the rows of the first column
            for (size_t i = 0; i < k; ++i) {
                const size_t r = (first + i) % n;
                if (r == 0 && first + i > 0) {   // the next column
                    shorter.swap(longer);
                    longer.clear();
                    step.clear();
                    lastKey = UINT64_MAX;
                }
                const uint64_t key = uint64_t(rows[r]) << 8 | static_cast<unsigned char>(x[i]);
                if (key != lastKey) {
                    auto it = step.find(key);
                    if (it == step.end()) {
                        if (longer.size() >= limit)
                            fail(message("{} holds more than {} distinct texts", v.name, limit));
                        it = step.emplace(key, static_cast<Index>(longer.size())).first;
                        longer.push_back(shorter[rows[r]] + x[i]);
                    }
                    lastKey = key;
                    last = it->second;
                }
                rows[r] = last;
            }
        });
        texts = std::move(longer);
    }

private:
    // The first `end` entries of out, of the `declared` that v's values fill, their memory taken
    // as they arrive (growLarge): of a packed variable, whose header may declare more than its
    // stream holds, by what its stream gave; of one not packed, whose data stands in the file,
    // at once.
    template <class V>
    static auto arriving(const MatVariable& v, V& out, size_t end, size_t declared) -> decltype(out.data()) {
        growLarge(out, end, declared, v.packed ? 0 : declared);
        return out.data();
    }

    std::string path_;
    MatReader reader_;
};

// The refusal of a value of a column of 32-bit integers that holds none: no whole number, or
// one outside their range, quoted as the file stores it (a double would round a whole number
// of 64 bits); row counts from 0. Apart from the check, which runs for every value.
[[noreturn, gnu::noinline]] void notWholeNumber(const SavedFile& file, const std::string& name, size_t row, double x) {
    if (!std::isfinite(x) || x != std::floor(x)) file.fail(message("{} holds a value that is no whole number", name));
    file.fail(message("{}, row {}: the value {} is a whole number, but outside {} to {}, the numbers the column holds",
                      name, row + 1, file.reader().storedText(name, row), num2str(INT32_MIN), num2str(INT32_MAX)));
}

// A value that must be a whole number of a column of 32-bit integers; row counts from 0.
int32_t wholeNumber(const SavedFile& file, const std::string& name, size_t row, double x) {
    if (!(x == std::floor(x) && x >= INT32_MIN && x <= INT32_MAX)) notWholeNumber(file, name, row, x);
    return static_cast<int32_t>(x);
}

double finiteNumber(const SavedFile& file, const std::string& name, double x) {
    if (!std::isfinite(x)) file.fail(message("{} holds a value that is not finite", name));
    return x;
}

// A value of a node column, which must be one that a load leaves there (load/trace.h); a
// refusal quotes it as the file stores it.
double nodeValue(const SavedFile& file, NodeColumn column, bool wired, const std::string& name, size_t row, double x) {
    if (!isNodeValue(column, x, wired))
        file.fail(message("{}, row {}: {}", name, row + 1,
                          nodeValueText(column, x, file.reader().storedText(name, row), wired)));
    return x;
}

// What a variable takes once read: bytes per row of the trace (a row of a character matrix,
// an element of a numeric array) and per character of a text kept whole.
struct Held {
    const char* name;
    size_t perRow = 0, perChar = 0;
};
template <class Column>
constexpr size_t each = sizeof(typename Column::value_type);
const Held kHeld[] = {
    {.name = "C1", .perRow = each<decltype(TraceColumns::C1)>},
    {.name = "C2", .perRow = each<decltype(TraceColumns::C2)>},
    {.name = "C3", .perRow = each<decltype(TraceColumns::C3)>},
    {.name = "C4", .perRow = each<decltype(TraceColumns::C4)>},
    {.name = "C5", .perRow = each<decltype(TraceColumns::C5)>},
    {.name = "C6", .perRow = each<decltype(TraceColumns::C6)>},
    {.name = "C7", .perRow = each<decltype(TraceColumns::C7)>},
    {.name = "C8", .perRow = each<decltype(TraceColumns::C8)>},
    {.name = "C9", .perRow = each<decltype(TraceColumns::C9)>},
    {.name = "C10", .perRow = each<decltype(TraceColumns::C10)>},
    {.name = "C11", .perRow = each<decltype(TraceColumns::C11)>},
    {.name = "C12", .perRow = each<decltype(TraceColumns::C12)>},
    {.name = "C13", .perRow = each<decltype(TraceColumns::C13)>},
    {.name = "C14", .perRow = each<decltype(TraceColumns::C14)>},
    {.name = "C15", .perRow = each<decltype(TraceColumns::C15)>},
    {.name = "C16", .perRow = each<decltype(TraceColumns::C16)>},
    {.name = "PAKIETY", .perRow = sizeof(std::string), .perChar = 1},
    {.name = "pole", .perChar = 1},
    {.name = "rozpak", .perChar = 1},
};

uint64_t heldBytes(const MatVariable& v) {
    const bool text = v.kind == MatArray::Kind::Char;
    for (const Held& h : kHeld)
        if (v.name == h.name) return (text ? v.rows : v.size()) * h.perRow + (text ? v.size() : 0) * h.perChar;
    return v.size() * sizeof(double);   // the numbers and lists
}

// Before anything is read: what the file's variables take once read (the columns, lists
// and numbers, and the reader's pieces beside them) must fit in the memory available, or the
// file is refused, naming the first variable that does not fit. Returns what they take.
uint64_t checkMemory(const SavedFile& file, bool wired, uint64_t available) {
    uint64_t need = MatReader::kBufferBytes;
    const MatVariable* first = nullptr;
    for (const MatVariable& v : file.reader().variables()) {
        if (wired && v.name == "C13") continue;   // not read in the wired layout
        need += heldBytes(v);
        if (!first && need > available) first = &v;
    }
    if (!first) return need;
    const size_t rows = first->kind == MatArray::Kind::Char ? first->rows : first->size();
    throw Error(message("{}: there is not enough memory for the saved state: it needs {}, and {} are available; its "
                        "variable {} ({} rows) is the first that does not fit.",
                        file.path(), bytesText(need), bytesText(available), first->name, rows));
}

// The most characters a text variable of a saved state can need, by the trace's rows: a
// packet type takes 15 in PAKIETY (a list, a row each) and, with its mark and "|", 17 in pole;
// a size (a whole number of 32 bits, "-2147483648" at most) 13 in rozpak (texts of one row).
// A trace holds no more types or sizes than rows, nor more types than kMaxTypes.
struct TextBound {
    const char* name;
    uint64_t perItem;
    bool types;   // its items are packet types, else sizes
};
const TextBound kTextBounds[] = {
    {.name = "PAKIETY", .perItem = 15, .types = true},
    {.name = "pole", .perItem = 17, .types = true},
    {.name = "rozpak", .perItem = 13, .types = false},
};

// Before anything is read: a text variable longer than its bound is refused, its characters
// never unpacked. (The shapes of the variables and the rows of C1 are checked before.)
void checkTextLengths(const SavedFile& file, uint64_t rows) {
    for (const TextBound& b : kTextBounds) {
        const MatVariable& v = file.need(b.name);
        const uint64_t most = b.perItem * (b.types ? std::min<uint64_t>(rows, kMaxTypes) : rows);
        if (v.size() > most)
            file.fail(message("{} holds {} characters, more than a saved state of {} rows can need ({})", b.name,
                              v.size(), rows, most));
    }
}

// Before any column's memory is taken: every variable the saved state must hold is there, of
// its kind and shape as its header declares them. Returns the trace's rows.
size_t checkHeaders(const SavedFile& file, bool wired) {
    const MatVariable& c1 = file.need("C1");
    if (c1.kind != MatArray::Kind::Char) file.fail("C1 is not a character column");
    const size_t rows = c1.rows;
    if (rows == 0) file.fail("it holds no events");
    for (const Expected& x : kExpected) {
        if (x.in != Layouts::both && (x.in == Layouts::wired) != wired) continue;
        const MatVariable* v = file.find(x.name);
        if (v) file.checkShape(*v, x.shape, rows, x.width);
        else if (!x.optional) file.fail(message("{} is missing", x.name));
    }
    return rows;
}

// The columns, of the shapes checked, each read straight into its place.
void readColumns(const SavedFile& file, bool wired, SavedState& saved) {
    auto whole = [&](const std::string& name, size_t row, double x) { return wholeNumber(file, name, row, x); };
    auto finite = [&](const std::string& name, size_t, double x) { return finiteNumber(file, name, x); };
    auto node = [&](NodeColumn column) {
        return [&file, column, wired](const std::string& name, size_t row, double x) {
            return nodeValue(file, column, wired, name, row, x);
        };
    };
    auto nodeNumber = [&](NodeColumn column) {
        return [&file, column, wired](const std::string& name, size_t row, double x) {
            return static_cast<int32_t>(nodeValue(file, column, wired, name, row, x));
        };
    };
    auto v = [&](const char* name) -> const MatVariable& { return file.need(name); };
    TraceColumns& c = saved.cols;
    file.chars(v("C1"), c.C1);
    file.numbers(v("C2"), c.C2, finite);
    file.numbers(v("C3"), c.C3, nodeNumber(NodeColumn::from));
    file.numbers(v("C4"), c.C4, nodeNumber(NodeColumn::to));
    file.charRows(v("C5"), c.C5, c.types, kMaxTypes);
    file.numbers(v("C6"), c.C6, whole);
    if (wired) file.charRows(v("C7"), c.C7, c.flags, kMaxFlags);
    else file.numbers(v("C7"), c.C7, whole);
    file.numbers(v("C8"), c.C8, whole);
    file.numbers(v("C9"), c.C9, node(NodeColumn::source));
    file.numbers(v("C10"), c.C10, node(NodeColumn::destination));
    file.numbers(v("C11"), c.C11, whole);
    file.numbers(v("C12"), c.C12, whole);
    if (!wired) file.charRows(v("C13"), c.C13, c.levels, kMaxLevels);
    for (auto [name, dest, flag] : {std::tuple{"C14", &c.C14, &saved.hasC14}, std::tuple{"C15", &c.C15, &saved.hasC15},
                                    std::tuple{"C16", &c.C16, &saved.hasC16}}) {
        if (!file.find(name)) continue;
        file.numbers(v(name), *dest, [](const std::string&, size_t, double x) { return x; });
        *flag = true;
    }
}

// The node count, the layout marks, the packet-type and size lists and the flow ids.
void readNumbersAndLists(const SavedFile& file, bool wired, SavedState& saved) {
    file.scalar("LNOD", saved.LNOD, {});
    file.scalar("MAC", saved.MAC, {0, 1});
    file.scalar("PLIKINT", saved.PLIKINT, {0, 1});
    saved.PAKIETY = file.textRows(file.need("PAKIETY"));
    for (auto [name, dest] : {std::pair{"pole", &saved.pole}, std::pair{"rozpak", &saved.rozpak}})
        *dest = file.text(file.need(name));
    for (auto [name, dest] : {std::pair{"FID", &saved.FID}, std::pair{"PAKROZ", &saved.PAKROZ}}) {
        dest->emplace();
        file.numbers(file.need(name), **dest, [](const std::string&, size_t, double x) { return x; });
    }
    if (wired)
        for (size_t row = 0; row < saved.FID->size(); ++row) (void)wholeNumber(file, "FID", row, (*saved.FID)[row]);
}

} // namespace

SavedState readSavedState(const std::string& path) { return readSavedState(path, memoryAvailable()); }

SavedState readSavedState(const std::string& path, uint64_t available) {
    const SavedFile file(path);
    SavedState saved;
    file.scalar("TRACEFORMAT", saved.TRACEFORMAT, {1, 2});
    const bool wired = *saved.TRACEFORMAT == 1;
    const size_t rows = checkHeaders(file, wired);
    checkTextLengths(file, rows);
    const uint64_t need = checkMemory(file, wired, available);
    try {
        readColumns(file, wired, saved);
        readNumbersAndLists(file, wired, saved);
    } catch (const std::bad_alloc&) {
        // what the read needs beside the variables (the threads' stacks, the allocator's
        // reserves) can still be more than the check left
        throw Error(message("{}: there is not enough memory for the saved state: memory ran out while it was read; it "
                            "needs {}, and {} were available before the read began.",
                            file.path(), bytesText(need), bytesText(available)));
    }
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
