#pragma once
// Format detection: the format marker line of a trace (the words a user writes into a
// trace's first line when detection is off), and the trace format it leads to.
#include "load/formats.h"
#include "platform/message.h"

#include <string>

namespace zk {

struct SharedState;

// What format detection read of a trace. A trace it finds no format for is read as
// old-format, and the refusals of that reading say why (whyReadAsOldFormat).
struct DetectionWalk {
    long linesRead = 0;       // lines read, the first (never examined) included
    size_t bytesRead = 0;     // their bytes: a line that starts at or past this offset was not read
    bool atLimit = false;     // its count of lines reached MAXIMAL NUMBER OF LINES (the first line
                              // and the end of the file count), so it stopped there
    long stoppedAt = 0;       // a line it could not read, at which it gave up (0: none)
    std::string stopCause = {};   // why it could not read that line
};

// Classifies the trace dir + name (name alone is the whole path when dir is empty) by its
// first MAXLINIA lines; returns the marker line of the format found (the `marker` of its
// row in load/formats.h), then "ip" and "hex" as found, or an empty text when no format was
// recognised or the detection failed. Prints what it found, and "Maximal number of lines
// (MAXLINIA) has been processed!" when its count reached MAXLINIA: the first line counts,
// and so does the end of the file, so a trace of MAXLINIA - 1 lines or more whose format is
// not settled earlier (an own-format record; wired, wireless and hexadecimal addresses all
// seen) gives it. Sets HEX to 1 on finding a hexadecimal MAC address. A first line that
// holds "zelkornfmt" marks an own-format file at once. walk, when given, is told what was
// read.
std::string autoform(SharedState& s, const std::string& name, const std::string& dir, DetectionWalk* walk = nullptr);

// Why a trace that detection found no format for in the lines it examined was read as
// old-format, for a refusal of the line at offset `at` of it: the lines detection examined;
// with the remedy of a larger MAXIMAL NUMBER OF LINES when detection stopped at that limit
// and the line lies past the lines it read.
Message whyReadAsOldFormat(const DetectionWalk& walk, size_t at);

// The refusal of the trace at path, read as old-format because detection gave up at a line
// it could not read (walk.stoppedAt), when that reading was refused with `refusal`: the line
// at which detection stopped is the cause, named with its fault; the refusal of the
// old-format reading follows when it is of another line.
Message refusalAfterDetectionStopped(const DetectionWalk& walk, const std::string& path,
                                     const std::exception& refusal);

// The format of the trace at path by its marker line: "zelkornfmt" the own format, "mixed12"
// and "mixed13" the mixed formats; otherwise the line that decides is the marker line when it
// came from the detection (detected), else the first line of the trace that begins with "r",
// or with "+" or "-" and a blank (none when there is no such line): it holds "-t": the new
// wireless format; it holds exactly 11 or 15 blanks: the wired format; else the old
// wireless format.
TraceFormat chooseFormat(const std::string& marker, const std::string& path, bool detected);

// The first line of a file with its line end (empty for an empty file); raises zk::Error
// when the file cannot be read.
std::string firstLine(const std::string& path);

} // namespace zk
