#include "app/konfig.h"

#include "platform/console.h"
#include "platform/error.h"
#include "platform/text.h"

#include <cmath>
#include <sys/stat.h>

namespace zk {

namespace {

struct Key {
    const char* text;
    size_t column;   // 1-based column the value starts at; 0 for keys without a value
};

// The keys in the order a line is tested for them.
constexpr Key kPrecision{"PRECISION=", 11};
constexpr Key kSplit{"SPLIT=", 7};
constexpr Key kRemoveTemp{"REMOVE TEMP FILE=OFF", 0};
constexpr Key kAutoFormat{"AUTOMATIC FORMAT DETECTION=OFF", 0};
constexpr Key kMaxLines{"MAXIMAL NUMBER OF LINES=", 25};

std::vector<double> valueFrom(const std::string& line, const Key& key) {
    if (line.size() < key.column) return {};
    return str2num(std::string_view(line).substr(key.column - 1));
}

bool single(const std::vector<double>& v) { return v.size() == 1; }

void setNumericDefaults(SharedState& s) {
    s.PREC = 10;
    s.PODZIAL = 2500;
    s.MAXLINIA = 1000;
}

} // namespace

void konfig(const std::string& path, SharedState& s) {
    s.DELTEMP = 1;
    s.AUTOFORMAT = 1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        bledy(12);
        setNumericDefaults(s);
        say("Default configuration has been set.");
        return;
    }
    try {
        LineReader in(path);
        std::vector<double> prec, split, maxl;
        while (auto line = in.next()) {
            const std::string& l = *line;
            if (contains(l, kPrecision.text)) prec = valueFrom(l, kPrecision);
            else if (contains(l, kSplit.text)) split = valueFrom(l, kSplit);
            else if (contains(l, kRemoveTemp.text)) s.DELTEMP = 0;
            else if (contains(l, kAutoFormat.text)) s.AUTOFORMAT = 0;
            else if (contains(l, kMaxLines.text)) maxl = valueFrom(l, kMaxLines);
        }
        // a digit count must be a whole number
        bool precOk = single(prec) && prec[0] >= 1 && prec[0] <= 16 && prec[0] == std::floor(prec[0]);
        s.PREC = precOk ? prec[0] : 10;
        s.PODZIAL = single(split) && split[0] >= 100 && split[0] <= 100000 ? split[0] : 2500;
        s.MAXLINIA = single(maxl) && maxl[0] >= 100 ? maxl[0] : 1000;
    } catch (const std::exception& e) {
        // a FIFO, a device, a line without end or a read error: the defaults, and why
        setNumericDefaults(s);
        bledy(13);
        say(e.what());
    }
}

} // namespace zk
