#include "load/ip.h"

#include "load/cutter.h"
#include "load/detect.h"
#include "load/fields.h"
#include "load/source.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace zk {

namespace {


// How the lines of a trace are scanned for addresses.
enum class Scan { mixedOld, mixedNew, newFormat, wired, oldWireless };

// The address fields of one line, as parts of the line.
struct Addresses {
    std::string_view src, dst, hop;
};

// Wired lines: the texts between blanks 8 and 9 and between blanks 9 and 10. In a mixed
// trace only lines with a blank second and exactly 11 or 15 blanks count.
std::optional<Addresses> wiredAddresses(std::string_view l, Blanks& sp, bool mixed) {
    if (l.empty() || std::string_view("+-rd").find(l[0]) == std::string_view::npos) return std::nullopt;
    sp.of(l);
    if (mixed && (l.size() < 2 || l[1] != ' ' || (sp.count() != 11 && sp.count() != 15))) return std::nullopt;
    return Addresses{sp.between(l, 8, 9), sp.between(l, 9, 10), {}};
}

// New-format lines: the values of -Is, -Id and -Hd.
std::optional<Addresses> newAddresses(std::string_view l) {
    if (!lineStarts(l, "srfd") || !contains(l, "-Is")) return std::nullopt;
    return Addresses{wytnij(l, "-Is", 4, ' '), wytnij(l, "-Id", 4, ' '), wytnij(l, "-Hd", 4, ' ')};
}

// Old-format lines with an IP part: its source and destination, and the next hop without
// its "]".
std::optional<Addresses> oldAddresses(std::string_view l, Blanks& sp) {
    if (!lineStarts(l, "rsfD")) return std::nullopt;
    sp.of(l);
    if (sp.count() <= 15 || contains(l, "/")) return std::nullopt;
    size_t k = sp(4) + 1 != sp(5) ? 13 : 14;  // the blank before the IP part
    if (sp(k) + 1 >= l.size() || l[sp(k) + 1] != '[') ++k;
    std::string_view hop = sp.between(l, k + 3, k + 4);
    if (!hop.empty()) hop.remove_suffix(1);
    return Addresses{span(l, sp(k) + 2, sp(k + 1) - 1), sp.between(l, k + 1, k + 2), hop};
}

std::optional<Addresses> addressesOf(Scan scan, std::string_view l, Blanks& sp) {
    switch (scan) {
    case Scan::mixedOld: return contains(l, "[") ? oldAddresses(l, sp) : wiredAddresses(l, sp, true);
    case Scan::mixedNew:
        if (auto a = newAddresses(l)) return a;
        return wiredAddresses(l, sp, true);
    case Scan::newFormat: return newAddresses(l);
    case Scan::wired: return wiredAddresses(l, sp, false);
    case Scan::oldWireless: return oldAddresses(l, sp);
    }
    return std::nullopt;
}

// The time of a line by the scan's time rule: 0 for a line that gives none, NaN for a
// time that is no number.
double scanTime(Scan scan, std::string_view l, Blanks& sp) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    auto second = [&]() -> double {
        sp.of(l);
        if (sp.count() < 2) return nan;
        return readNumber(sp.between(l, 1, 2)).value_or(nan);
    };
    auto tagged = [&]() -> double {
        auto t = tryWytnij(l, "-t", 3, ' ');
        return t ? readNumber(*t).value_or(nan) : nan;
    };
    switch (scan) {
    case Scan::mixedOld:
    case Scan::oldWireless: return lineStarts(l, "srfDd+-") ? second() : 0;
    case Scan::mixedNew:
        if (contains(l, "-t")) return tagged();
        return lineStarts(l, "+r-d") ? second() : 0;
    case Scan::newFormat: return contains(l, "-t") ? tagged() : 0;
    case Scan::wired: return lineStarts(l, "+r-d") ? second() : 0;
    }
    return 0;
}

// The scan of a trace, by its marker line (with detection off, by the first line that
// begins with r, or with + or - and a blank).
Scan chooseScan(const SharedState& st, const std::string& marker, const std::string& path) {
    if (contains(marker, "mixed12")) return Scan::mixedOld;
    if (contains(marker, "mixed13")) return Scan::mixedNew;
    std::string line = marker;
    if (st.AUTOFORMAT == 0) {
        line.clear();
        LineReader rd(path);
        while (auto l = rd.next())
            if (!l->empty() && ((*l)[0] == 'r' || lineStarts(*l, "+-"))) {
                line = *l;
                break;
            }
    }
    if (contains(line, "-t")) return Scan::newFormat;
    size_t n = countOf(line, ' ');
    if (n == 11 || n == 15) return Scan::wired;
    return Scan::oldWireless;
}

// The address texts found so far, each once, in the order found.
struct AddressList {
    std::vector<std::string>& tab;
    std::unordered_set<std::string, TextHash, std::equal_to<>> seen;

    void add(std::string_view t) {
        if (seen.find(t) != seen.end()) return;
        seen.emplace(t);
        tab.emplace_back(t);
    }
    // dodaj_ip: a pair of texts, the first before the second
    void dodaj(std::string_view hf, std::string_view ht) {
        add(hf);
        add(ht);
    }
};

void zapiszIp(SharedState& st, const std::string& path) {
    std::string name = ipListName(path, st.TSTART, st.TEND);
    std::vector<std::string> sorted = st.tab_ip;
    std::sort(sorted.begin(), sorted.end());  // character codes, a prefix first
    std::string text;
    for (const auto& a : sorted) {
        text += a;
        text += '\n';
    }
    NewFile f(name);
    f.write(text);
    f.commit();
    say("IPs have been saved in " + name + ".");
}

bool isEventLine(std::string_view l) { return lineStarts(l, "+r-dDfs"); }

// The address fields of a line of the node-number copy: those the scan of its kind of line
// takes.
std::optional<Addresses> copyAddresses(std::string_view l, Blanks& sp) {
    if (lineStarts(l, "srfd") && contains(l, "-Is")) return newAddresses(l);
    if (contains(l, "[")) return oldAddresses(l, sp);
    return wiredAddresses(l, sp, true);
}

} // namespace

std::string ipListName(const std::string& path, const Opt& tstart, const Opt& tend) {
    const double s = val(tstart, -1), e = val(tend, -1);
    if (s == -1 && e == -1) return path + ".ip";
    if (s == -1 || e == -1) throw Error("The address list file needs both ends of the time interval");
    return path + "-ST_" + num2str(s) + " ET_" + num2str(e) + ".ip";
}

std::string noIpName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_no_ip";
    return path.substr(0, dot) + "_no_ip" + path.substr(dot);
}

bool podajIp(SharedState& st, const std::string& path) {
    try {
        requireRegularFile(path);
        std::string marker = firstLine(path);
        if (st.AUTOFORMAT == 1) marker = autoform(st, path, "");
        st.tab_ip.clear();
        st.roz = 1;
        if (contains(marker, "zelkornfmt")) return true;
        say("Saving IPs to text file ...");
        const Scan scan = chooseScan(st, marker, path);
        const double tstart = val(st.TSTART, -1), tend = val(st.TEND, -1);
        const bool cut = tstart != -1 && tend != -1;
        const double fwd = val(st.FWDLENGTH, 4);
        AddressList list{st.tab_ip, {}};
        TextSource text(path);
        Blanks sp;
        long lineNo = 0;
        std::string fault;
        text.walkLines(0, text.size(), [&](const char* p, const char* le, size_t at, size_t) {
            std::string_view l(p, static_cast<size_t>(le - p));
            ++lineNo;
            if (cut) {
                double t = scanTime(scan, l, sp);
                if (t > tend) return false;
                if (!(t >= tstart)) return true;
            }
            std::optional<Addresses> a;
            try {
                a = addressesOf(scan, l, sp);
            } catch (const Error& e) {
                // a last line cut off holds no addresses; the load skips it with a warning
                if (text.lastLineOpenAt(at)) return false;
                fault = path + ", line " + std::to_string(lineNo) + ": " + e.what();
                return false;
            }
            if (!a) return true;
            list.dodaj(a->src, a->dst);
            if (static_cast<double>(a->hop.size()) > fwd) list.dodaj(a->hop, a->hop);
            return true;
        });
        if (!fault.empty()) throw Error(fault);
        st.roz = static_cast<double>(st.tab_ip.size() + 1);
        zapiszIp(st, path);
        return true;
    } catch (const std::exception& e) {
        say(e.what());
        bledy(7);
        return false;
    }
}

IpCopy zamienIp(SharedState& st, const std::string& path) {
    const std::string listName = ipListName(path, st.TSTART, st.TEND);
    if (!std::filesystem::exists(listName)) {
        say("File " + listName + " does not exist! Creating the file ...");
        return {-1, {}};
    }
    say("Converting IPs to nodes numbers ...");
    // the list: exactly two words per line, an address and its node number
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> nodeOf;
    {
        try {
            LineReader rd(listName);
            while (auto line = rd.next()) {
                std::vector<std::string_view> words;
                std::string_view rest = *line;
                while (!rest.empty()) {
                    size_t b = rest.find_first_not_of(" \t\r\n");
                    if (b == std::string_view::npos) break;
                    rest.remove_prefix(b);
                    size_t e = std::min(rest.find_first_of(" \t\r\n"), rest.size());
                    words.push_back(rest.substr(0, e));
                    rest.remove_prefix(e);
                }
                if (words.size() != 2)
                    return {0, listName + ", line " + std::to_string(rd.lineNumber()) +
                                   ": an address and its node number are needed"};
                nodeOf.emplace(std::string(words[0]), std::string(words[1]));  // the first pair of an address counts
            }
        } catch (const std::exception& e) {
            return {0, e.what()};
        }
        if (nodeOf.empty()) return {0, listName + " holds no address"};
    }
    const std::string copyName = noIpName(path);
    std::optional<TextSource> text;
    try {
        text.emplace(path);
    } catch (const std::exception& e) {
        return {0, e.what()};
    }
    std::string fault;
    try {
        NewFile out(copyName);
        Blanks sp;
        std::string buf, pending;   // pending: lines not yet written, handed over in large blocks
        auto put = [&](const std::string& line) {
            pending += line;
            if (pending.size() >= (size_t{1} << 18)) {
                out.write(pending);
                pending.clear();
            }
        };
        long lineNo = 0;
        text->walkLines(0, text->size(), [&](const char* p, const char* le, size_t at, size_t next) {
            std::string_view l(p, static_cast<size_t>(le - p));
            // each line keeps its own line end (none on a last line without one)
            std::string_view end(le, next - at - l.size());
            ++lineNo;
            buf.clear();
            if (!isEventLine(l)) {
                // a first line that is no event keeps its place without its "ip" marks
                if (lineNo == 1 && contains(l, "ip")) {
                    buf = replaceAll(std::string(l), "ip", "");
                    buf += end;
                    put(buf);
                }
                return true;
            }
            std::optional<Addresses> a;
            try {
                a = copyAddresses(l, sp);
            } catch (const Error& e) {
                // a last line cut off is copied as it stands: the load skips it with a warning
                if (!text->lastLineOpenAt(at)) {
                    fault = path + ", line " + std::to_string(lineNo) + ": " + e.what();
                    return false;
                }
            }
            size_t from = 0;
            if (a) {
                std::string_view fields[] = {a->src, a->dst, a->hop};
                std::sort(std::begin(fields), std::end(fields),
                          [](std::string_view x, std::string_view y) { return x.data() < y.data(); });
                for (std::string_view f : fields) {
                    if (f.empty()) continue;
                    auto it = nodeOf.find(f);
                    if (it == nodeOf.end()) continue;
                    size_t pos = static_cast<size_t>(f.data() - l.data());
                    buf.append(l.substr(from, pos - from));
                    buf += it->second;
                    from = pos + f.size();
                }
            }
            buf.append(l.substr(from));
            buf += end;
            put(buf);
            return true;
        });
        if (!fault.empty()) return {0, fault};
        out.write(pending);
        out.commit();
    } catch (const std::exception& e) {
        return {0, e.what()};
    }
    return {1, {}};
}

std::optional<std::string> convertAddresses(SharedState& st, const std::string& dir, const std::string& name,
                                            double tstart, double tend) {
    // the list file is named by the interval of this load
    struct Keep {
        SharedState& st;
        Opt start, end;
        ~Keep() {
            st.TSTART = start;
            st.TEND = end;
        }
    } keep{st, st.TSTART, st.TEND};
    st.TSTART = tstart;
    st.TEND = tend;
    const std::string path = dir + name;
    IpCopy r = zamienIp(st, path);
    if (r.result == -1) {
        podajIp(st, path);
        return std::nullopt;
    }
    if (r.result == 0) {
        bledy(9);
        if (!r.error.empty()) say(r.error);
        return std::nullopt;
    }
    std::string copy = noIpName(name);
    say("Trace file without IPs has been created: " + dir + copy + "\nLoading the file...");
    return copy;
}

} // namespace zk
