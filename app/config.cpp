#include "app/config.h"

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

void readConfig(const std::string& path, SharedState& s) {
    s.DELTEMP = 1;
    s.AUTOFORMAT = 1;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        bledy(12);
        setNumericDefaults(s);
        say("Default configuration has been set.");
        return;
    }
    try {
        LineReader in(path);
        std::vector<double> precision, split, maxLines;
        while (auto line = in.next()) {
            const std::string& text = *line;
            if (contains(text, kPrecision.text)) precision = valueFrom(text, kPrecision);
            else if (contains(text, kSplit.text)) split = valueFrom(text, kSplit);
            else if (contains(text, kRemoveTemp.text)) s.DELTEMP = 0;
            else if (contains(text, kAutoFormat.text)) s.AUTOFORMAT = 0;
            else if (contains(text, kMaxLines.text)) maxLines = valueFrom(text, kMaxLines);
        }
        // a digit count must be a whole number
        const bool precisionOk = single(precision) && precision[0] >= 1 && precision[0] <= 16 &&
                                 precision[0] == std::floor(precision[0]);
        s.PREC = precisionOk ? precision[0] : 10;
        s.PODZIAL = single(split) && split[0] >= 100 && split[0] <= 100000 ? split[0] : 2500;
        s.MAXLINIA = single(maxLines) && maxLines[0] >= 100 ? maxLines[0] : 1000;
    } catch (const std::exception& e) {
        // a FIFO, a device, a line without end or a read error: the defaults, and why
        setNumericDefaults(s);
        bledy(13);
        say(errorText(e, message("the configuration file {}", path)));
    }
}

} // namespace zk
