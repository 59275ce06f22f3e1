#pragma once
// The converters of wireless traces (old positional format, new tagged format) and of mixed
// wired-wireless traces ("mixed12": old-format wireless lines, "mixed13": new-format ones)
// into own-format records: event, time, node, level, packet id, packet type in 15
// characters, size, transmitting node, source, destination, next hop, sequence number.
// A record is built in memory for every converted line, in the order of the trace's lines.
#include "load/cutter.h"
#include "load/formats.h"
#include "load/reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zk {

struct DetectionWalk;

// The time interval of a conversion; -1 leaves that end open.
struct TimeBounds {
    double start = -1;
    double end = -1;
    bool any() const { return start != -1 || end != -1; }
};

// The next hop of a new-format line whose -Hd is negative (-1: broadcast, -2: none yet):
// no node, and none of the marks -1, -2 and -3 that the derivation writes.
inline constexpr int32_t kNoNextHop = -4;

// Values met in a part of a trace, each with the offset of the first line that holds it.
class FirstSeen {
public:
    void add(int64_t v, size_t at);
    // Takes in the values of the part of the text that follows this one.
    void join(const FirstSeen& next);
    // f(v, at) for every value.
    template <class F>
    void each(F&& f) const {
        for (size_t v = 0; v < small_.size(); ++v)
            if (small_[v]) f(static_cast<int64_t>(v), small_[v] - 1);
        for (const auto& [v, at] : large_) f(v, at);
    }
private:
    static constexpr int64_t kSmall = 1 << 16;
    std::vector<size_t> small_;                    // at + 1 by value (0: not met)
    std::unordered_map<int64_t, size_t> large_;
};

// What the conversion of one part of a trace carries from line to line.
//
// A MAC address names a node when it is not above the largest node number that the whole
// trace names in its node, address and next-hop fields: a relay that no line of the trace
// logs (a trace at agent level only) is still the transmitter of the receptions it passed
// on. Every other MAC address is no node (-1): the broadcast address, and the placeholders
// and foreign header fields of MAC layers other than 802.11 (Mac/Simple writes [0 1000000 8
// 0] in a run of two nodes). The 0 of the empty MAC header of agent and router lines stays
// 0. While the largest node number is not known yet, every node number counts as a node; a
// survey notes the largest node number named and the MAC addresses met, so that the
// conversion can be run again knowing it.
struct LineWork {
    Blanks blanks;
    std::optional<int64_t> largestNode;   // of the whole trace, once known
    bool noteNodes = false;               // note the largest node number named
    bool noteMacs = false;                // note the MAC addresses met
    size_t at = 0;                        // the offset of the line at hand
    bool openLine = false;                // the line at hand is the text's last, and no line feed ends it
    int64_t namedNode = -1;               // the largest node number noted
    size_t namedDigits = 0;               // its decimal digits
    FirstSeen metMacs;                    // the MAC addresses noted
    // What format detection read, when the trace is read as old-format because detection
    // found no format (nullptr: the format was found or given); a new-format line met says so.
    const DetectionWalk* detection = nullptr;
};

// One line (with or without its line end) of each kind of line. Each appends the line's record, line feed
// included, to out and returns true, or returns false and appends nothing when the line is
// not converted. A line too short for the positions its rule reads, or without a tag it
// cuts, raises zk::Error; so does an old-format line without a MAC header of four fields
// (S-MAC writes three, a PHY line of 802.11Ext none), and a last line without a line feed
// (LineWork::openLine) whose MAC header announces an IP packet (type 800) that is cut off
// before its IP part. A new-format event line met by the old-format rule is refused as such,
// naming what format detection read when LineWork has that. MAC addresses are read
// as hexadecimal and written as nodes as LineWork says.
bool convertOldLine(std::string_view l, std::string& out, LineWork& w);
bool convertNewLine(std::string_view l, std::string& out, LineWork& w);
bool convertWiredLine(std::string_view l, std::string& out, LineWork& w);
// The line handling of a converted format (the mixed formats pick one of the above).
bool convertLine(TraceFormat format, std::string_view l, std::string& out, LineWork& w);

// What a conversion tells besides its records.
struct ConvertNotes {
    // The first line with a MAC address, other than the broadcast address, that names no
    // node, and that address as written.
    std::optional<long> foreignMacLine;
    std::string foreignMac;
    // A last line without a line feed that did not convert (passed over).
    std::optional<CutLine> cutLast;
};

class TextSource;

// Every record of a trace text, on every core. With bounds, lines before the start are
// passed over and the first line after the end ends the conversion. Errors name source and
// the line number (firstLine is the number of the text's first line). With notes, a last
// line without a line feed that does not convert is passed over and reported there, and so
// is the first MAC address that names no node. detection is LineWork's.
std::string convertText(std::string_view text, TraceFormat format, TimeBounds bounds, const std::string& source,
                        long firstLine = 1, ConvertNotes* notes = nullptr);

std::string convertSource(const TextSource& text, TraceFormat format, TimeBounds bounds, const std::string& source,
                          long firstLine = 1, ConvertNotes* notes = nullptr, const DetectionWalk* detection = nullptr);
// The same for a trace file.
std::string convertFile(const std::string& path, TraceFormat format, TimeBounds bounds, ConvertNotes* notes = nullptr,
                        const DetectionWalk* detection = nullptr);

// Where record k (counted from 0) of a conversion's result came from: the number of the
// trace line that gave it (firstLine is the number of the text's first line) and the
// record without its line end; nothing when the conversion gives fewer records. Walks the
// text again, so it is meant for error texts only.
struct RecordOrigin {
    long line;
    std::string record;
    bool openLastLine = false;   // the line is the text's last and has no line feed
};
std::optional<RecordOrigin> recordOrigin(const TextSource& text, TraceFormat format, TimeBounds bounds, size_t k,
                                         long firstLine = 1);
std::optional<RecordOrigin> recordOriginInFile(const std::string& path, TraceFormat format, TimeBounds bounds, size_t k);

} // namespace zk
