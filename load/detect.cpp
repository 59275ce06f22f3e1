#include "load/detect.h"

#include "load/cutter.h"
#include "load/trace.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/text.h"
#include "state/state.h"

#include <cstring>

namespace zk {

namespace {

constexpr size_t lkrop = 5;     // a wired line with more points than this carries IP addresses
constexpr double minip = 1024;  // an address above this is an IP address, not a node number

bool hasHexLetter(std::string_view t) { return t.find_first_of("abcdef") != std::string_view::npos; }
bool above(std::string_view t, double limit) {
    auto v = readNumber(t);
    return v && *v > limit;
}
// A destination too large for a node number, and no multicast group.
bool ipDestination(std::string_view t) {
    auto v = readNumber(t);
    return v && *v > minip && !isGroupAddress(*v);
}
size_t blanksOf(std::string_view l) { return countOf(l, ' '); }

// The flags of one detection.
struct Flags {
    bool wired = false, bez = false, nowy = false, heks = false, ip = false, tg = false, koniec = false;
};

struct Scan : Flags {
    Blanks sp;

    // A line that the rule of its kind cannot read (too few blanks or colons, a tag
    // missing) tells nothing about the trace: what it set is undone, and the scan goes on.
    // The reader of the trace names that line when it comes to it.
    void look(SharedState& st, std::string_view l) {
        const Flags before = *this;
        const Opt hex = st.HEX;
        try {
            examine(st, l);
        } catch (const Error&) {
            static_cast<Flags&>(*this) = before;
            st.HEX = hex;
        }
    }

    void foundHex(SharedState& st) {
        heks = true;
        st.HEX = 1;
    }

    // The first rule whose guard the line meets.
    void examine(SharedState& st, std::string_view l) {
        if (!wired && lineStarts(l, "+-")) {
            wiredLine(l);
        } else if (lineStarts(l, "rsfD") && countOf(l, '[') > 1) {
            oldWireless(st, l);
        } else if (contains(l, "-t") && contains(l, "-Is") && l.size() >= 2 && l[1] == ' ') {
            if (std::string_view("rsfd").find(l[0]) != std::string_view::npos) newWireless(st, l);
        } else if (!wired && lineStarts(l, "dr")) {
            size_t n = blanksOf(l);
            if ((n == 11 || n == 15) && countOf(l, '.') > 1) wiredLine(l);
        } else if (countOf(l, '.') == 1 && !contains(l, "_")) {
            if (lineStarts(l, "rsfd")) tg = koniec = true;
        }
    }

    // A wired line carries IP addresses when its address fields (9 and 10) hold more points
    // than a node and port do; the points of other fields (the time, the positions of a
    // satellite trace's 16-field lines) do not count.
    void wiredLine(std::string_view l) {
        wired = true;
        sp.of(l);
        const size_t dots = sp.count() >= 10 ? countOf(sp.between(l, 8, 9), '.') + countOf(sp.between(l, 9, 10), '.') : 0;
        ip = ip || dots > lkrop;
        koniec = (bez || nowy) && heks;
    }

    void oldWireless(SharedState& st, std::string_view l) {
        bez = true;
        koniec = wired && heks;
        sp.of(l);
        if (sp(4) != sp(5) - 1) sp.shiftRight();
        if (!heks && hasHexLetter(sp.between(l, 11, 12))) foundHex(st);
        // the fields of an energy block are read by no rule: such a line tells no addresses
        if (contains(l, "[energy ")) return;
        if (!ip && (!contains(l, "/") || sp.count() > 15)) {
            size_t c1 = l.find(':');
            if (c1 != std::string_view::npos) {
                size_t b14 = sp(14);
                if (b14 + 1 >= l.size() || l[b14 + 1] != '[') sp.drop(14);
                size_t c2 = l.find(':', c1 + 1);
                if (c2 == std::string_view::npos) throw Error("the IP part has one \":\" where two are needed");
                std::string_view sn = span(l, sp(14) + 2, c1 - 1);
                std::string_view rn = span(l, sp(15) + 1, c2 - 1);
                ip = above(sn, minip) || ipDestination(rn);
            } else {
                ip = countOf(l, '.') > 3;
            }
        }
    }

    void newWireless(SharedState& st, std::string_view l) {
        nowy = true;
        koniec = wired && heks;
        if (!heks && hasHexLetter(wytnij(l, "-Ms", 4, ' '))) foundHex(st);
        if (!ip) {
            if (countOf(wytnij(l, "-Is", 4, ' '), '.') > 2 || countOf(wytnij(l, "-Id", 4, ' '), '.') > 2) {
                ip = true;
            } else {
                std::string_view sn = wytnij(l, "-Is", 4, '.');
                std::string_view rn = wytnij(l, "-Id", 4, '.');
                ip = above(sn, minip) || ipDestination(rn);
            }
        }
    }
};

} // namespace

std::string firstLine(const std::string& path) {
    LineReader rd(path);
    return rd.next().value_or(std::string());
}

std::string autoform(SharedState& st, const std::string& plik, const std::string& katalog) {
    const std::string path = katalog + plik;
    Scan s;
    long i = 1;
    const double maxLines = st.MAXLINIA;
    try {
        LineReader rd(path);
        std::optional<std::string> last = rd.next();
        // the first line is not examined, except that it may mark the own format
        if (last && contains(*last, "zelkornfmt")) s.tg = s.koniec = true;
        while (!s.koniec && last && i < maxLines) {
            last = rd.next();
            if (last) s.look(st, *last);
            ++i;
        }
    } catch (const std::exception& e) {
        say(e.what());
        bledy(16);
        return {};
    }
    if (i >= maxLines) say("Maximal number of lines (" + num2str(maxLines) + ") has been processed!");
    std::string linia;
    if (s.wired && s.bez) {
        linia = "mixed12 ";
        say("wired-wireless format detected");
    } else if (s.wired && s.nowy) {
        linia = "mixed13 ";
        say("wired-new trace format detected");
    } else if (s.wired) {
        linia = std::string(11, ' ');
        say("wired format detected");
    } else if (s.bez) {
        linia = "wireless ";
        say("wireless format detected");
    } else if (s.nowy) {
        linia = "-t ";
        say("new trace format detected");
    } else if (s.tg) {
        linia = "zelkornfmt ";
        say("Zelkorn format detected");
    }
    if (s.ip) {
        linia += "ip";
        say("IP addresses detected. Conversion to nodes numbers needed (see help).");
    }
    if (s.heks) {
        linia += "hex";
        say("Hexadecimal nodes numbers detected");
    }
    return linia;
}

} // namespace zk
