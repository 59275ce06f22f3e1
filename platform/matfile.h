#pragma once
// MAT-files (version 5) of named numeric and character arrays: written through matio, read
// by a walk of the format of our own. Arrays are stored column-major, as the format keeps
// them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zk {

// One named array read from a MAT-file: numbers (any numeric or logical class, as doubles)
// or characters (one byte each, U+0000 to U+00FF, however the file stores them).
struct MatArray {
    enum class Kind { Numeric, Char, Other };
    std::string name;
    Kind kind = Kind::Other;
    size_t rows = 0, cols = 0;          // a two-dimensional array; other ranks are Other
    std::vector<double> numbers;        // column-major, rows * cols
    std::string chars;                  // column-major, rows * cols
    size_t size() const { return rows * cols; }
    bool isVector() const { return rows == 1 || cols == 1; }
};

// Writes a new MAT-file (version 5) variable by variable; raises zk::Error on any failure.
class MatWriter {
public:
    // Creates (or overwrites) the file.
    MatWriter(const std::string& path, bool compress = false);
    ~MatWriter();
    MatWriter(const MatWriter&) = delete;
    MatWriter& operator=(const MatWriter&) = delete;
    void numbers(const std::string& name, size_t rows, size_t cols, const double* data);
    void scalar(const std::string& name, double x) { numbers(name, 1, 1, &x); }
    // A character matrix; data is column-major, rows * cols bytes.
    void chars(const std::string& name, size_t rows, size_t cols, const char* data);
    // One row of text.
    void text(const std::string& name, const std::string& s) { chars(name, s.empty() ? 0 : 1, s.size(), s.data()); }
    // Closes the file; raises zk::Error when that fails.
    void close();

    // matio reports neither a failed write nor a failed close; what the file must be is
    // kept instead, and checked once it is closed. The names written, in order:
    const std::vector<std::string>& names() const { return names_; }
    // The size the file must have (known for a file written without compression).
    std::optional<uint64_t> bytes() const;
    // The system's last error seen while writing (0: none), the reason of a file found
    // short.
    int lastError() const { return lastError_; }
private:
    void written(const std::string& name, size_t dataBytes);
    void* mat_ = nullptr;
    bool compress_;
    std::string path_;
    std::vector<std::string> names_;
    uint64_t bytes_ = 128;   // the header
    int lastError_ = 0;
};

// A variable of a MAT-file as its header declares it, known before its data is read.
struct MatVariable {
    std::string name;
    MatArray::Kind kind = MatArray::Kind::Other;
    size_t rows = 0, cols = 0;   // a two-dimensional array; other ranks are Other
    // Packed with deflate: what it holds shows only as it is unpacked, however much its header
    // declares. The data of one not packed stands in the file, as the walk checks.
    bool packed = false;
    size_t size() const { return rows * cols; }
    bool isVector() const { return rows == 1 || cols == 1; }
};

// Reads a MAT-file (version 5) by its own walk of the format, a variable in pieces: each
// piece is read (and unpacked, for a variable packed with deflate) only when its turn comes,
// so a read holds no more than what the caller builds of the values and one piece beside it,
// however large the variable. (matio reads a piece of a packed variable by unpacking the
// variable again from its start, so reading a column in n pieces takes as long as unpacking
// it about n / 2 times.)
//
// Only the wanted variables are taken: every other variable, whatever its class, its name or
// its size, is stepped over by the byte count of its element once its name shows that it is
// not wanted (of a packed one nothing more is unpacked), and nothing of it is kept. Of a
// wanted name that stands twice, the first is taken and the others are stepped over.
class MatReader {
public:
    static constexpr size_t kMaxElements = size_t{1} << 32;
    // What a read holds beside the values it hands over, at most: a piece of elements as
    // stored and converted, the unpacking's buffers and the walk's window of the file.
    static constexpr size_t kBufferBytes = size_t{2} << 20;

    // Opens the file and walks its frame: the header and, of every variable, its array flags,
    // dimensions and name (of a packed variable only these first bytes are unpacked), and of
    // a wanted one the tag of its data. Dimensions of 1 after the first two are no dimension
    // (an N x 1 x 1 array is a column). Raises zk::Error naming the fault when the file is
    // empty, cut short or no MAT-file; naming the variable's number when its header is
    // broken so far that its name cannot be found (array flags of more than 8 bytes,
    // dimensions of more than 64 KiB) or when it is packed twice, or when its header would
    // take what the headers of the file's packed variables unpack to, in all, past 64 MiB or
    // eight times the file's size, whichever is more; and naming the variable when a wanted
    // one declares a name of more than 64 KiB, is no numeric or character array, declares
    // more elements than maxElements, or its data declares other bytes than its elements take
    // (fewer elements, or more: no value is passed over) or runs past its element, or, of
    // characters, is of a type that holds none (in UTF-8, more than four bytes a character).
    MatReader(const std::string& path, const std::set<std::string>& wanted, size_t maxElements = kMaxElements);
    ~MatReader();
    MatReader(const MatReader&) = delete;
    MatReader& operator=(const MatReader&) = delete;

    // The wanted variables the file holds, in file order (of a name that stands twice, the
    // first).
    const std::vector<MatVariable>& variables() const;
    const MatVariable* find(const std::string& name) const;
    // The number of variables of the file, wanted or not.
    uint64_t count() const;

    // The elements of a wanted variable in file order (column after column), a piece at a
    // time: take(index of the piece's first element, elements, count). numbers() gives a
    // numeric array's elements as doubles, chars() a character array's characters as its
    // data's type stores them: a unit of one, two or four bytes each, or UTF-8. Raises
    // zk::Error when the data ends before the elements its dimensions declare; naming where it
    // stands, at a value that the array's class cannot hold (a fraction, or a number past the
    // range, of a class of whole numbers; a number that a single or a double would round:
    // whole numbers compared and quoted as they are stored, never through a double), and of
    // characters at a negative code, a character past U+00FF (the program keeps a character in
    // one byte) or bytes of no UTF-8 character; and when UTF-8 holds more or fewer characters
    // than declared. A packed variable is unpacked on past its data to its stream's end, which
    // may lie no more than 64 KiB past the data and not past the end its element declares (a
    // stream that goes on past either is refused, its further bytes never unpacked); a stream
    // that is cut short or packed wrongly, its checksum included, is refused too. Its values
    // count only when its stream's checksum holds: they are handed over as they are unpacked,
    // and a fault found in them, by the reader or by take (a zk::Error it raises), is raised
    // only once the stream was read to its end and found whole, the stream's own fault in its
    // place; after such a fault nothing more is handed over.
    using TakeNumbers = std::function<void(size_t first, const double* x, size_t n)>;
    using TakeChars = std::function<void(size_t first, const char* x, size_t n)>;
    void numbers(const std::string& name, const TakeNumbers& take) const;
    void chars(const std::string& name, const TakeChars& take) const;
    // An element of a wanted numeric variable (its index in file order) as a refusal quotes
    // it, as it is stored: a whole number exactly, a fraction type's value in the shortest
    // text that reads back as it. numbers() gives it as a double, which rounds a whole number
    // of 64 bits that its class holds (an int64 of 9223372036854775807).
    std::string storedText(const std::string& name, uint64_t index) const;
    // A wanted variable whole.
    MatArray array(const std::string& name) const;
    // Reads every wanted variable to the end of its data, as numbers() and chars() do,
    // without keeping anything.
    void checkData() const;

private:
    struct Frame;
    std::unique_ptr<Frame> frame_;
};

// What the structural check finds in a MAT-file: the names of its wanted variables in file
// order (of a name that stands twice, the first) and the number of its variables.
struct MatContents {
    std::vector<std::string> names;
    uint64_t count = 0;
};

// The structural check of the reader: walks the frame of a MAT-file (version 5) and the
// data of its wanted variables as a MatReader does. Raises zk::Error naming the fault as
// MatReader does.
MatContents checkMatFile(const std::string& path, const std::set<std::string>& wanted,
                         size_t maxElements = MatReader::kMaxElements);

// Reads the arrays of the MAT-file (version 5) whose names are in wanted (every other
// variable is passed over), in file order, each whole. Raises zk::Error as MatReader does.
std::vector<MatArray> readMatFile(const std::string& path, const std::set<std::string>& wanted,
                                  size_t maxElements = MatReader::kMaxElements);

} // namespace zk
