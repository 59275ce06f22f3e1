#include "load/detect.h"

#include "load/cutter.h"
#include "load/ownformat.h"
#include "load/reader.h"
#include "load/trace.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/text.h"
#include "state/state.h"

#include <cstring>

namespace zk {

namespace {

constexpr size_t kMaxNodePoints = 5;      // wired addresses with more points than this are IP addresses
constexpr double kMaxNodeAddress = 1024;  // an address above this is an IP address, not a node number

bool hasHexLetter(std::string_view t) { return t.find_first_of("abcdef") != std::string_view::npos; }
bool above(std::string_view t, double limit) {
    auto v = readNumber(t);
    return v && *v > limit;
}
// A destination too large for a node number, and no multicast group.
bool ipDestination(std::string_view t) {
    auto v = readNumber(t);
    return v && *v > kMaxNodeAddress && !isGroupAddress(*v);
}
// A source or destination that is an IP address.
bool ipAddresses(std::string_view source, std::string_view destination) {
    return above(source, kMaxNodeAddress) || ipDestination(destination);
}

// An error text of a line of the file without the file and the line that begin it, and
// without its closing point: what is wrong with the line.
std::string withoutPlace(std::string text, const std::string& path, long line) {
    const std::string place = message("{}, line {}: ", path, line).text();
    if (text.starts_with(place)) text.erase(0, place.size());
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// What one detection has found so far.
struct Found {
    bool wired = false, oldWireless = false, newWireless = false, ownFormat = false;
    bool hex = false, ip = false;
    bool settled = false;   // no later line can change the answer
};

struct Detection : Found {
    Blanks blanks;

    // A line that the rule of its kind cannot read (too few blanks or colons, a tag
    // missing) tells nothing about the trace: what it set is undone, and the detection goes
    // on. The reader of the trace names that line when it comes to it.
    void look(SharedState& s, std::string_view l) {
        const Found before = *this;
        const Opt hex = s.HEX;
        try {
            examine(s, l);
        } catch (const Error&) {
            static_cast<Found&>(*this) = before;
            s.HEX = hex;
        }
    }

    void foundHex(SharedState& s) {
        hex = true;
        s.HEX = 1;
    }

    // The first rule whose guard the line meets.
    void examine(SharedState& s, std::string_view l) {
        if (!wired && lineStarts(l, "+-")) {
            wiredLine(l);
        } else if (lineStarts(l, "rsfD") && countOf(l, '[') > 1) {
            oldWirelessLine(s, l);
        } else if (isNewFormatEventLine(l) || (contains(l, "-t") && contains(l, "-Is") && l.size() >= 2 && l[1] == ' ')) {
            if (std::string_view("rsfd").find(l[0]) != std::string_view::npos) newWirelessLine(s, l);
        } else if (!wired && lineStarts(l, "dr")) {
            size_t n = countOf(l, ' ');
            if ((n == 11 || n == 15) && countOf(l, '.') > 1) wiredLine(l);
        } else if (isOwnRecordLine(l)) {
            ownFormat = settled = true;
        }
    }

    // A wired line carries IP addresses when its address fields (9 and 10) hold more points
    // than a node and port do; the points of other fields (the time, the positions of a
    // satellite trace's 16-field lines) do not count.
    void wiredLine(std::string_view l) {
        wired = true;
        blanks.of(l);
        const size_t points =
            blanks.count() >= 10 ? countOf(blanks.between(l, 8, 9), '.') + countOf(blanks.between(l, 9, 10), '.') : 0;
        ip = ip || points > kMaxNodePoints;
        settled = (oldWireless || newWireless) && hex;
    }

    void oldWirelessLine(SharedState& s, std::string_view l) {
        oldWireless = true;
        settled = wired && hex;
        blanks.of(l);
        if (blanks(4) != blanks(5) - 1) blanks.shiftRight();
        if (!hex && hasHexLetter(blanks.between(l, 11, 12))) foundHex(s);
        // the fields of an energy block are read by no rule: such a line tells no addresses
        if (contains(l, "[energy ")) return;
        if (!ip && (!contains(l, "/") || blanks.count() > 15)) ip = oldIpAddresses(l);
    }

    // The addresses of an old-format line's IP part, or without one its points.
    bool oldIpAddresses(std::string_view l) {
        const size_t c1 = l.find(':');
        if (c1 == std::string_view::npos) return countOf(l, '.') > 3;
        const size_t b14 = blanks(14);
        if (b14 + 1 >= l.size() || l[b14 + 1] != '[') blanks.drop(14);
        const size_t c2 = l.find(':', c1 + 1);
        if (c2 == std::string_view::npos) throw Error("the IP part has one \":\" where two are needed");
        return ipAddresses(span(l, blanks(14) + 2, c1 - 1), span(l, blanks(15) + 1, c2 - 1));
    }

    // A new-format line need not carry an IP part (-Is): the MAC frames of 802.15.4 and the
    // like carry none, and a trace may hold a thousand of them before its first packet. Tags
    // that a line lacks, or that run to its end, tell nothing.
    void newWirelessLine(SharedState& s, std::string_view l) {
        newWireless = true;
        settled = wired && hex;
        const std::optional<std::string_view> mac = findKeyedValue(l, "-Ms", 4, ' ');
        if (!hex && mac && hasHexLetter(*mac)) foundHex(s);
        if (ip) return;
        const std::optional<std::string_view> source = findKeyedValue(l, "-Is", 4, ' ');
        const std::optional<std::string_view> destination = findKeyedValue(l, "-Id", 4, ' ');
        if (!source || !destination) return;
        if (countOf(*source, '.') > 2 || countOf(*destination, '.') > 2) {
            ip = true;
            return;
        }
        const std::optional<std::string_view> sourceNode = findKeyedValue(l, "-Is", 4, '.');
        const std::optional<std::string_view> destinationNode = findKeyedValue(l, "-Id", 4, '.');
        if (sourceNode && destinationNode) ip = ipAddresses(*sourceNode, *destinationNode);
    }

    // The format the lines found, if any.
    std::optional<TraceFormat> format() const {
        if (wired && oldWireless) return TraceFormat::mixedOld;
        if (wired && newWireless) return TraceFormat::mixedNew;
        if (wired) return TraceFormat::wired;
        if (oldWireless) return TraceFormat::oldWireless;
        if (newWireless) return TraceFormat::newWireless;
        if (ownFormat) return TraceFormat::own;
        return std::nullopt;
    }
};

// Examines the lines of the file after its first, until the answer is settled or the
// passes, counted from 1 for the first line, reach maxLines: a pass reads the next line, or
// finds the end of the file, and so lines 2 to maxLines are examined at most. walk counts
// the lines read and whether the count reached maxLines (also when the end of the file was
// met on the last pass), and names a line that cannot be read (the error goes on).
void examineLines(SharedState& s, const std::string& path, double maxLines, Detection& d, DetectionWalk& walk) {
    LineReader reader(path);
    auto next = [&]() -> std::optional<std::string> {
        std::optional<std::string> l;
        try {
            l = reader.next();
        } catch (const Error& e) {
            walk.stoppedAt = reader.lineNumber() + 1;
            walk.stopCause = withoutPlace(e.what(), path, walk.stoppedAt);
            throw;
        }
        if (l) {
            ++walk.linesRead;
            walk.bytesRead += l->size();
        }
        return l;
    };
    std::optional<std::string> last = next();
    // the first line is not examined, except that it may mark the own format
    if (last && contains(*last, kOwnFormatMarker)) d.ownFormat = d.settled = true;
    long passes = 1;
    while (!d.settled && last && passes < maxLines) {
        last = next();
        if (last) d.look(s, *last);
        ++passes;
    }
    walk.atLimit = passes >= maxLines;
}

// The marker line of what was found, saying what it is.
std::string markerLine(const Detection& d) {
    std::string marker;
    if (std::optional<TraceFormat> format = d.format()) {
        marker = rulesOf(*format).marker;
        say(message("{}", rulesOf(*format).detectedMessage));
    }
    if (d.ip) {
        marker += "ip";
        say("IP addresses detected. Conversion to nodes numbers needed (see help).");
    }
    if (d.hex) {
        marker += "hex";
        say("Hexadecimal nodes numbers detected");
    }
    return marker;
}

// With detection off: the line that decides between the new wireless, wired and old
// wireless formats. The first line when it begins with "r"; else the first line that begins
// with "r", or with "+" or "-" and a blank; empty when there is none.
std::string decidingLine(const std::string& path, const std::string& marker) {
    if (!marker.empty() && marker[0] == 'r') return marker;
    LineReader reader(path);
    while (std::optional<std::string> l = reader.next())
        if (!l->empty() && ((*l)[0] == 'r' || lineStarts(*l, "+-"))) return *l;
    return {};
}

} // namespace

std::string firstLine(const std::string& path) {
    LineReader reader(path);
    return reader.next().value_or(std::string());
}

std::string autoform(SharedState& s, const std::string& name, const std::string& dir, DetectionWalk* walk) {
    Detection d;
    const double maxLines = s.MAXLINIA;
    DetectionWalk read;
    try {
        examineLines(s, dir + name, maxLines, d, read);
    } catch (const std::exception& e) {
        say(errorText(e, message("the format detection of {}", dir + name)));
        bledy(16);
        if (walk) *walk = read;
        return {};
    }
    if (walk) *walk = read;
    if (read.atLimit) say(message("Maximal number of lines ({}) has been processed!", num2str(maxLines)));
    return markerLine(d);
}

Message whyReadAsOldFormat(const DetectionWalk& walk, size_t at) {
    const Message examined =
        walk.linesRead < 2
            ? Message("examined no line (it never examines the first one)")
            : message("examined lines 2 to {} (never the first one) and met no event line in them", walk.linesRead);
    Message why = message("format detection {}, so it found no format and the trace was read as old-format", examined);
    if (walk.atLimit && at >= walk.bytesRead)
        why += "; raise MAXIMAL NUMBER OF LINES in zelkorn.cfg above this line's number";
    return why;
}

Message refusalAfterDetectionStopped(const DetectionWalk& walk, const std::string& path,
                                     const std::exception& refusal) {
    const Message place = message("{}, line {}: ", path, walk.stoppedAt);
    // the old-format reading came to the same line, and refused it for the same fault
    if (std::string_view(refusal.what()).starts_with(place.text())) return message("{}", refusal);
    // the refusal's text, made as a message, without its closing point: shown again, it
    // shows the same
    std::string text = refusal.what();
    if (text.ends_with('.')) text.pop_back();
    const auto* line = dynamic_cast<const LineError*>(&refusal);
    return place + message("{}; format detection stopped at this line and found no format, so the trace was read as "
                           "old-format, and {}",
                           walk.stopCause,
                           line ? message("its line {} was refused: {}", line->line, line->fault)
                                : message("that reading failed: {}", text));
}

TraceFormat chooseFormat(const std::string& marker, const std::string& path, bool detected) {
    if (contains(marker, kOwnFormatMarker)) return TraceFormat::own;
    if (contains(marker, "mixed12")) return TraceFormat::mixedOld;
    if (contains(marker, "mixed13")) return TraceFormat::mixedNew;
    const std::string line = detected ? marker : decidingLine(path, marker);
    if (contains(line, "-t")) return TraceFormat::newWireless;
    const size_t blanks = countOf(line, ' ');
    if (blanks == 11 || blanks == 15) return TraceFormat::wired;
    return TraceFormat::oldWireless;
}

} // namespace zk
