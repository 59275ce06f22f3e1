#pragma once
// Reads a normalised wired trace (what usun_linie_wired writes) as the formatted read of the
// wired path takes it, with the format "%c%n%n%n%15c%n%7c%n%n%n%n%n" and the delimiter " ":
// one character, three numbers, fifteen characters, a number right after them (after one
// more blank when the type fills the fifteen), seven characters after one blank, then five
// numbers. The tests read the file back with it, apart from the program's own readers.
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace zktest {

struct NormalisedRow {
    char event = 0;
    double time = 0, from = 0, to = 0;
    std::string type;    // the fifteen characters, blanks included
    double size = 0;
    std::string flags;   // the seven characters
    double flow = 0, source = 0, destination = 0, sequence = 0, id = 0;
};

inline std::vector<NormalisedRow> readNormalisedWired(const std::string& text) {
    std::vector<NormalisedRow> rows;
    size_t at = 0;
    long line = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        auto fail = [&](const char* what) {
            throw std::runtime_error("normalised line " + std::to_string(line) + ": " + what + ": " + l);
        };
        const char* p = l.c_str();
        auto number = [&](double& v) {
            char* q = nullptr;
            v = std::strtod(p, &q);   // passes over the blanks before the number
            if (q == p) fail("no number");
            p = q;
        };
        auto chars = [&](size_t n, std::string& v) {
            if (std::string(p).size() < n) fail("the line ends inside a character field");
            v.assign(p, n);
            p += n;
        };
        auto blank = [&] {
            if (*p != ' ') fail("no blank");
            ++p;
        };
        NormalisedRow r;
        if (l.size() < 2 || l[1] != ' ') fail("no event");
        r.event = *p++;
        number(r.time);
        number(r.from);
        number(r.to);
        blank();
        chars(15, r.type);
        number(r.size);
        blank();
        chars(7, r.flags);
        for (double* v : {&r.flow, &r.source, &r.destination, &r.sequence, &r.id}) number(*v);
        if (*p != '\0') fail("more than twelve fields");
        rows.push_back(r);
    }
    return rows;
}

} // namespace zktest
