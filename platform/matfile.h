#pragma once
// MAT-files (version 5) of named numeric and character arrays, through matio. Arrays are
// stored column-major, as the format keeps them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zk {

// One named array read from a MAT-file: numbers (any numeric or logical class, as doubles)
// or characters (one byte each; wider characters keep their low byte).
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

// The structural check of the reader: walks the frame of a MAT-file (version 5) as
// readMatFile does before matio reads it, and returns the names of its variables in file
// order. Raises zk::Error naming the fault as readMatFile does.
std::vector<std::string> checkMatFile(const std::string& path, const std::set<std::string>& wanted,
                                      size_t maxElements = size_t{1} << 32);

// Reads the arrays of the MAT-file (version 5) whose names are in wanted (every other
// variable is passed over), in file order. Raises zk::Error naming the fault when the file
// is empty, cut short or no MAT-file, when a wanted variable declares more elements than
// maxElements or than the file can hold (checked before its data is read), and when a
// variable's data holds fewer elements than its dimensions.
std::vector<MatArray> readMatFile(const std::string& path, const std::set<std::string>& wanted,
                                  size_t maxElements = size_t{1} << 32);

} // namespace zk
