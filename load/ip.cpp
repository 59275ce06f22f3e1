#include "load/ip.h"

#include "load/cutter.h"
#include "load/detect.h"
#include "load/fields.h"
#include "load/formats.h"
#include "load/ownformat.h"
#include "load/source.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace zk {

namespace {

// The address fields of one line, as parts of the line.
struct Addresses {
    std::string_view source, destination, nextHop;
};

// Wired lines: the texts between blanks 8 and 9 and between blanks 9 and 10. In a mixed
// trace only lines with a blank second and exactly 11 or 15 blanks count.
std::optional<Addresses> wiredAddresses(std::string_view l, Blanks& blanks, bool mixed) {
    if (mixed) {
        if (!isMixedWiredLine(l, blanks)) return std::nullopt;
    } else {
        if (l.empty() || std::string_view("+-rd").find(l[0]) == std::string_view::npos) return std::nullopt;
        blanks.of(l);
    }
    return Addresses{blanks.between(l, 8, 9), blanks.between(l, 9, 10), {}};
}

// New-format lines: the values of -Is, -Id and -Hd.
std::optional<Addresses> newAddresses(std::string_view l) {
    if (!lineStarts(l, "srfd") || !contains(l, "-Is")) return std::nullopt;
    return Addresses{keyedValue(l, "-Is", 4, ' '), keyedValue(l, "-Id", 4, ' '), keyedValue(l, "-Hd", 4, ' ')};
}

// Old-format lines with an IP part: its source and destination, and the next hop without
// its "]".
std::optional<Addresses> oldAddresses(std::string_view l, Blanks& blanks) {
    if (!lineStarts(l, "rsfD")) return std::nullopt;
    blanks.of(l);
    if (blanks.count() <= 15 || contains(l, "/")) return std::nullopt;
    size_t k = blanks(4) + 1 != blanks(5) ? 13 : 14;  // the blank before the IP part
    if (blanks(k) + 1 >= l.size() || l[blanks(k) + 1] != '[') ++k;
    std::string_view hop = blanks.between(l, k + 3, k + 4);
    if (!hop.empty()) hop.remove_suffix(1);
    return Addresses{span(l, blanks(k) + 2, blanks(k + 1) - 1), blanks.between(l, k + 1, k + 2), hop};
}

// The addresses of a line by the line rules of the trace's format.
std::optional<Addresses> addressesOf(TraceFormat format, std::string_view l, Blanks& blanks) {
    return byLineRule<std::optional<Addresses>>(
        rulesOf(format), l, [&] { return oldAddresses(l, blanks); }, [&] { return newAddresses(l); },
        [&](bool mixed) { return wiredAddresses(l, blanks, mixed); });
}

// The address texts found so far, each once, in the order found.
struct AddressList {
    std::vector<std::string>& addresses;
    std::unordered_set<std::string, TextHash, std::equal_to<>> seen;

    void add(std::string_view t) {
        if (seen.find(t) != seen.end()) return;
        seen.emplace(t);
        addresses.emplace_back(t);
    }
    // dodaj_ip: a pair of texts, the first before the second
    void addPair(std::string_view first, std::string_view second) {
        add(first);
        add(second);
    }
};

// Adds the address texts of the trace's lines (within TSTART..TEND when both are set) to
// tab_ip. A line that its rule cannot read is an error naming it, except a last line cut
// off, which holds no addresses (the load skips it with a warning).
void scanAddresses(SharedState& s, const std::string& path, TraceFormat format) {
    const double tstart = val(s.TSTART, -1), tend = val(s.TEND, -1);
    const bool cut = tstart != -1 && tend != -1;
    const double hopLength = val(s.FWDLENGTH, 4);   // a next hop is listed when longer than this
    AddressList list{s.tab_ip, {}};
    TextSource text(path);
    Blanks blanks;
    long lineNumber = 0;
    Message fault;
    text.walkLines(0, text.size(), [&](const char* p, const char* le, size_t at, size_t) {
        std::string_view l(p, static_cast<size_t>(le - p));
        ++lineNumber;
        if (cut) {
            double t = lineTime(format, TimeRule::addressScan, l, blanks);
            if (t > tend) return false;
            if (!(t >= tstart)) return true;
        }
        std::optional<Addresses> a;
        try {
            a = addressesOf(format, l, blanks);
        } catch (const Error& e) {
            if (text.lastLineOpenAt(at)) return false;
            fault = message("{}, line {}: {}", path, lineNumber, e);
            return false;
        }
        if (!a) return true;
        list.addPair(a->source, a->destination);
        if (static_cast<double>(a->nextHop.size()) > hopLength) list.addPair(a->nextHop, a->nextHop);
        return true;
    });
    if (!fault.empty()) throw Error(fault);
}

// zapisz_ip: tab_ip sorted into the trace's address list file.
void writeAddressList(const SharedState& s, const std::string& path) {
    std::string name = ipListName(path, s.TSTART, s.TEND);
    std::vector<std::string> sorted = s.tab_ip;
    std::sort(sorted.begin(), sorted.end());  // character codes, a prefix first
    std::string text;
    for (const auto& a : sorted) {
        text += a;
        text += '\n';
    }
    NewFile f(name);
    f.write(text);
    f.commit();
    say(message("IPs have been saved in {}.", name));
}

bool isEventLine(std::string_view l) { return lineStarts(l, "+r-dDfs"); }

// The address fields of a line of the node-number copy: those the scan of its kind of line
// takes.
std::optional<Addresses> copyAddresses(std::string_view l, Blanks& blanks) {
    if (lineStarts(l, "srfd") && contains(l, "-Is")) return newAddresses(l);
    if (contains(l, "[")) return oldAddresses(l, blanks);
    return wiredAddresses(l, blanks, true);
}

// The node number of an address of a completed address list, and the list line that gives it.
struct NodeNumber {
    std::string node;
    long line = 0;
};
// The node number of each address of a completed address list.
using NodeNumbers = std::unordered_map<std::string, NodeNumber, TextHash, std::equal_to<>>;

// The words of a line, between blanks, tabs and line ends.
std::vector<std::string_view> wordsOf(std::string_view rest) {
    std::vector<std::string_view> words;
    while (!rest.empty()) {
        size_t b = rest.find_first_not_of(" \t\r\n");
        if (b == std::string_view::npos) break;
        rest.remove_prefix(b);
        size_t e = std::min(rest.find_first_of(" \t\r\n"), rest.size());
        words.push_back(rest.substr(0, e));
        rest.remove_prefix(e);
    }
    return words;
}

// The completed list: exactly two words per line, an address and its node number; the first
// pair of an address counts. Raises zk::Error naming the line at fault, or for a list
// without an address.
NodeNumbers readAddressList(const std::string& listName) {
    NodeNumbers nodeOf;
    LineReader reader(listName);
    while (std::optional<std::string> line = reader.next()) {
        const std::vector<std::string_view> words = wordsOf(*line);
        if (words.size() != 2)
            throw Error(message("{}, line {}: an address and its node number are needed", listName, reader.lineNumber()));
        nodeOf.emplace(std::string(words[0]), NodeNumber{std::string(words[1]), reader.lineNumber()});
    }
    if (nodeOf.empty()) throw Error(message("{} holds no address", listName));
    return nodeOf;
}

// The line l with each of its address fields that the list holds replaced whole, appended
// to out.
void replaceAddresses(std::string_view l, const std::optional<Addresses>& a, const NodeNumbers& nodeOf,
                      std::string& out) {
    size_t from = 0;
    if (a) {
        std::string_view fields[] = {a->source, a->destination, a->nextHop};
        std::sort(std::begin(fields), std::end(fields),
                  [](std::string_view x, std::string_view y) { return x.data() < y.data(); });
        for (std::string_view f : fields) {
            if (f.empty()) continue;
            auto it = nodeOf.find(f);
            if (it == nodeOf.end()) continue;
            size_t pos = static_cast<size_t>(f.data() - l.data());
            out.append(l.substr(from, pos - from));
            out += it->second.node;
            from = pos + f.size();
        }
    }
    out.append(l.substr(from));
}

// Lines handed to a new file in large blocks.
struct BlockWriter {
    NewFile& file;
    std::string pending;   // lines not yet written
    void add(const std::string& line) {
        pending += line;
        if (pending.size() >= (size_t{1} << 18)) {
            file.write(pending);
            pending.clear();
        }
    }
    void finish() { file.write(pending); }
};

// A line of the trace that goes into its node-number copy: the first line without its "ip"
// marks when that line is no event, and every event line.
struct CopiedLine {
    std::string_view text;   // without its line end
    std::string_view end;    // its line end; none on a last line without one
    size_t at = 0;           // where it begins in the trace
    long traceLine = 0;      // its number in the trace
    bool marker = false;     // the first line, no event
};

// Hands each line of the trace that goes into the copy to visit, in order, until visit
// returns false.
template <class Visit>
void walkCopiedLines(const TextSource& text, Visit&& visit) {
    long lineNumber = 0;
    text.walkLines(0, text.size(), [&](const char* p, const char* le, size_t at, size_t next) {
        std::string_view l(p, static_cast<size_t>(le - p));
        ++lineNumber;
        const bool marker = lineNumber == 1 && !isEventLine(l) && contains(l, "ip");
        if (!marker && !isEventLine(l)) return true;
        return visit(CopiedLine{l, std::string_view(le, next - at - l.size()), at, lineNumber, marker});
    });
}

// The node-number copy of the trace: its event lines, each with its address fields replaced
// and its own line end, after the first line without its "ip" marks when that line is no
// event. A line that cannot be read is an error naming it, except a last line cut off,
// which is copied as it stands (the load skips it with a warning).
void writeNodeNumberCopy(const TextSource& text, const std::string& path, const NodeNumbers& nodeOf) {
    NewFile file(noIpName(path));
    BlockWriter out{file, {}};
    Blanks blanks;
    std::string line;
    Message fault;
    walkCopiedLines(text, [&](const CopiedLine& c) {
        line.clear();
        if (c.marker) {
            line = replaceAll(std::string(c.text), "ip", "");
        } else {
            try {
                replaceAddresses(c.text, copyAddresses(c.text, blanks), nodeOf, line);
            } catch (const Error& e) {
                if (!text.lastLineOpenAt(c.at)) {
                    fault = message("{}, line {}: {}", path, c.traceLine, e);
                    return false;
                }
                line.assign(c.text);
            }
        }
        line += c.end;
        out.add(line);
        return true;
    });
    if (!fault.empty()) throw Error(fault);
    out.finish();
    file.commit();
}

// The list entries whose node numbers stand on a copied line, in the order of its address
// fields (source, destination, next hop), each once.
std::vector<std::pair<std::string, NodeNumber>> entriesOnLine(const CopiedLine& c, const NodeNumbers& nodeOf) {
    std::vector<std::pair<std::string, NodeNumber>> used;
    if (c.marker) return used;
    Blanks blanks;
    std::optional<Addresses> a;
    try {
        a = copyAddresses(c.text, blanks);
    } catch (const Error&) {
        return used;   // a last line cut off, copied as it stands
    }
    if (!a) return used;
    for (std::string_view field : {a->source, a->destination, a->nextHop}) {
        auto it = nodeOf.find(field);
        if (it == nodeOf.end()) continue;
        auto same = [&](const auto& u) { return u.second.line == it->second.line; };
        if (std::none_of(used.begin(), used.end(), same)) used.emplace_back(it->first, it->second);
    }
    return used;
}

} // namespace

std::string ipListName(const std::string& path, const Opt& tstart, const Opt& tend) {
    const double start = val(tstart, -1), end = val(tend, -1);
    if (start == -1 && end == -1) return path + ".ip";
    if (start == -1 || end == -1) throw Error("The address list file needs both ends of the time interval");
    return path + "-ST_" + num2str(start) + " ET_" + num2str(end) + ".ip";
}

std::string noIpName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_no_ip";
    return path.substr(0, dot) + "_no_ip" + path.substr(dot);
}

bool podaj_ip(SharedState& s, const std::string& path) {
    const ReadingTrace reading(path);
    try {
        requireRegularFile(path);
        std::string marker = firstLine(path);
        if (s.AUTOFORMAT == 1) marker = autoform(s, path, "");
        s.tab_ip.clear();
        s.roz = 1;
        if (contains(marker, kOwnFormatMarker)) return true;
        say("Saving IPs to text file ...");
        scanAddresses(s, path, chooseFormat(marker, path, s.AUTOFORMAT == 1));
        s.roz = static_cast<double>(s.tab_ip.size() + 1);
        writeAddressList(s, path);
        return true;
    } catch (const std::exception& e) {
        say(errorText(e, message("the address list of {}", path)));
        bledy(failureMessage(e, 7));
        return false;
    }
}

IpCopy zamien_ip(SharedState& s, const std::string& path) {
    const std::string listName = ipListName(path, s.TSTART, s.TEND);
    if (!std::filesystem::exists(listName)) {
        say(message("File {} does not exist! Creating the file ...", listName));
        return {-1, {}};
    }
    say("Converting IPs to nodes numbers ...");
    const ReadingTrace reading(path);
    try {
        const NodeNumbers nodeOf = readAddressList(listName);
        const TextSource text(path);
        writeNodeNumberCopy(text, path, nodeOf);
    } catch (const std::exception& e) {
        return {0, errorText(e, message("the node-number copy of {}", path)), failureMessage(e, 9)};
    }
    return {1, {}};
}

std::vector<Message> listLinesOfCopyLine(const std::string& path, const std::string& listName, long copyLine) {
    std::vector<Message> out;
    try {
        const NodeNumbers nodeOf = readAddressList(listName);
        const TextSource text(path);
        long n = 0;
        walkCopiedLines(text, [&](const CopiedLine& c) {
            if (++n < copyLine) return true;
            for (const auto& [address, entry] : entriesOnLine(c, nodeOf))
                out.push_back(message("{}, line {} gave that line the value {} for the address {}.", listName,
                                      entry.line, Unquoted{entry.node}, Unquoted{address}));
            return false;
        });
    } catch (const std::exception&) {
        out.clear();   // the list or the trace changed since the copy was made
    }
    return out;
}

std::optional<std::string> convertAddresses(SharedState& s, const std::string& dir, const std::string& name,
                                            double tstart, double tend) {
    // the list file is named by the interval of this load; TSTART and TEND keep their values
    struct RestoreInterval {
        SharedState& s;
        Opt start, end;
        ~RestoreInterval() {
            s.TSTART = start;
            s.TEND = end;
        }
    } restore{s, s.TSTART, s.TEND};
    s.TSTART = tstart;
    s.TEND = tend;
    const std::string path = dir + name;
    IpCopy r = zamien_ip(s, path);
    if (r.result == -1) {
        podaj_ip(s, path);
        return std::nullopt;
    }
    if (r.result == 0) {
        bledy(r.message);
        if (!r.error.empty()) say(r.error);
        return std::nullopt;
    }
    std::string copy = noIpName(name);
    say(message("Trace file without IPs has been created: {}{}\nLoading the file...", dir, copy));
    return copy;
}

} // namespace zk
