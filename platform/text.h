#pragma once
// Number <-> text conversions and the small text helpers every subsystem uses.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Default form: whole numbers in full (no exponent, "-0" as "0"); other values with
// max(5, integer digits + 4) significant digits, %g style, no padding.
std::string num2str(double x);
// n-digit form: C's %.{n}g.
std::string num2str(double x, int n);
// Fixed form used in files: %.{prec}f.
std::string fixed(double x, int prec);
// Default form of each element joined by two blanks (a row printed as text).
std::string num2str(const std::vector<double>& row);

// The same three forms appended to a text, without a string per number: the writers of
// large files use these.
void appendNum(std::string& out, double x);
void appendNum(std::string& out, double x, int n);
void appendFixed(std::string& out, double x, int prec);
// Room that one number of these forms may take with precision prec: 309 integer digits, a
// sign, a point and the decimals.
constexpr size_t numberRoom(int prec) { return 320 + static_cast<size_t>(prec < 0 ? 0 : prec); }
// The fixed form written at `at`, which has numberRoom(prec) characters of room; returns the
// end of what it wrote.
char* writeFixed(char* at, double x, int prec);

// A decimal number text, the one rule by which every number is read from a file, a command
// line or a box: [+-]digits[.digits][(e|E)[+-]digits], at least one digit before the
// exponent, nothing else. A value past the range of a double ("1e309") is no number; a value
// too small for it ("1e-400") is the number it rounds to, 0 or the nearest subnormal. "inf",
// "infinity" and "nan" (in any case), hexadecimal and every other text are no number.
std::optional<double> decimalNumber(std::string_view text);

// Text to numbers: decimal number texts, separated by white space (blanks, tabs, CR, LF).
// Anything else ("inf", "nan", "1e309", hex, expressions, an empty text) gives an empty row.
std::vector<double> str2num(std::string_view text);
// Exactly one number, or nothing.
std::optional<double> str2scalar(std::string_view text);

// Case-sensitive substring test.
inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
// Every start position (0-based) of part in text, overlapping ones included.
std::vector<size_t> findAll(std::string_view text, std::string_view part);
// Split at every occurrence of sep; empty fields are kept ("a||b" -> a, "", b).
std::vector<std::string> split(std::string_view text, char sep);
// The bytes of the valid UTF-8 character that a non-empty text starts with; 0 when it starts
// with none (a lone continuation byte, a cut, overlong or surrogate sequence, a code past
// U+10FFFF).
size_t utf8Length(std::string_view text);
// Join with a separator.
std::string join(const std::vector<std::string>& items, std::string_view sep);
// Replace every occurrence of from by to.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
// Text padded with blanks (or cut) to exactly width characters.
std::string padRight(std::string_view text, size_t width);
// Text without trailing blanks.
std::string trimRight(std::string_view text);
// Text without leading and trailing white space.
std::string trim(std::string_view text);
// A piece of outside input as a message quotes it: between double quotes, at most its first
// kQuoteChars bytes (never part of a character), and "..." after the quote when the text was
// longer, so that a line of megabytes never fills the console. Valid UTF-8 text is written as
// it is; a control character (a byte below 0x20, 0x7f, and the C1 controls U+0080 to U+009F,
// the byte pairs c2 80 to c2 9f) and a byte of no valid UTF-8 character are written byte by
// byte as \x and two hexadecimal digits ("\x00" for a NUL, "\xc2\x9b" for U+009B), so that
// the message goes on after them, shows them, and cannot command the terminal.
constexpr size_t kQuoteChars = 100;
std::string quoteText(std::string_view text);

// The error text of a line longer than LineReader::kMaxLineBytes: the file and the line.
std::string longLineText(const std::string& file, long line);

// Where the lines of a text file end. lf: at LF (with the CRs directly before it, as in CR LF).
// lfOrCr: the same in a file that holds an LF; in a file that holds none (the text files of
// old Macintosh editors), at CR. A CR alone thus ends a line only where no LF could, so the
// lines are those an editor shows and numbers.
enum class LineEnds { lf, lfOrCr };

// Reads a text file line by line; each line keeps every byte (NUL bytes included) and its
// line end ("\n" with the CRs before it, or "\r" in a file read with LineEnds::lfOrCr that
// holds no LF); the last line may have none.
// Only a regular file is read (see platform/files.h), and no line may be longer than
// kMaxLineBytes: a longer line is an error naming the file and the line, never a string that
// grows while memory lasts. A read error is an error too, never the end of the file.
// docs/script.md tells the limit to users.
class LineReader {
public:
    // 16 MiB: a script line of a histogram with 300,000 edges written in full takes about
    // 6 MB; no trace, configuration, address list or graph file line comes near it.
    static constexpr size_t kMaxLineBytes = size_t{16} << 20;

    // Opens the file; raises zk::Error with the reason when it is missing, cannot be opened
    // or is no regular file, or (LineEnds::lfOrCr, which looks for an LF first) cannot be read.
    explicit LineReader(const std::string& path, LineEnds ends = LineEnds::lf);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    // Next line with its line end; nothing at end of file. Raises zk::Error on a read error
    // and on a line longer than kMaxLineBytes.
    std::optional<std::string> next();
    // Lines read so far.
    long lineNumber() const { return line_; }
private:
    bool fill();
    // Whether the file holds an LF anywhere; reads from its start without moving the file's
    // offset, through buf_ before any line is read.
    bool holdsLf();
    // The end of the line that begins at p (n bytes on): one past its line end, or nothing
    // when the bytes hold none.
    std::optional<size_t> lineEnd(const char* p, size_t n) const;
    std::string path_;
    int fd_ = -1;
    char endByte_ = '\n';         // the byte that ends a line: LF, or CR in a file without LF
    long line_ = 0;
    static constexpr size_t kBlock = size_t{1} << 16;
    std::unique_ptr<char[]> buf_;  // kBlock bytes, filled only as far as the file goes
    size_t begin_ = 0, end_ = 0;   // the bytes of buf_ not yet handed out
    bool atEnd_ = false;
};

} // namespace zk
