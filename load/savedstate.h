#pragma once
// The saved-state file: a MAT-file (version 5) of the parsed trace, its layout, node count
// and lists, written by zapisz_plik and restored by the open command for a name that holds
// ".mat".
#include "state/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zk {

// Writes the 22 variables C1..C13, LNOD, PAKIETY, TRACEFORMAT, pole, MAC, PLIKINT, FID,
// PAKROZ, rozpak in this order. The file is written as a new file next to path
// (platform/files.h) and replaces the name only when it has the size of what was written
// and passes the reader's structural check with exactly these variables, so a failed save
// (a full disk, say, which matio does not report) leaves an earlier file intact. Raises
// zk::Error with the reason on any failure.
void writeSavedState(const SharedState& s, const std::string& path, bool compress = false);

// A saved state as read and checked: every variable the file holds of the accepted names.
struct SavedState {
    TraceColumns cols;
    std::optional<double> LNOD, TRACEFORMAT, MAC, PLIKINT;
    std::optional<std::vector<std::string>> PAKIETY;
    std::optional<std::string> pole, rozpak;
    std::optional<std::vector<double>> FID, PAKROZ;
    bool hasC14 = false, hasC15 = false, hasC16 = false;
};

// Reads the file and checks that it is a complete and consistent saved state before
// anything is replaced: every variable the writer writes (C13 only for the wireless
// layout), C1..C12 (and C13) with one row count of at least one row, character columns of
// widths 1 (C1), 15 (C5), 7 (wired C7) and 3 (C13), whole numbers where the columns hold
// them, finite times and node numbers, packet types and levels within their tables, a
// layout of 1 or 2, MAC and PLIKINT of 0 or 1, a wired FID of one flow id per row, and LNOD,
// PAKIETY, pole, PAKROZ and rozpak as the load computes them from the columns. Raises
// zk::Error naming the fault.
//
// Before anything is read, every variable the saved state must hold is found and its kind and
// shape checked from its header (a variable missing or of another shape is refused before any
// column's memory is taken); a text variable longer than a saved state of the trace's rows
// can need (PAKIETY, pole and rozpak, by the types and sizes those rows can hold) is refused;
// then what the variables take once read (the columns as the load keeps them, the lists and
// numbers) is compared with the memory available, by default the memory the process can still
// have (platform/memory.h); a file that cannot fit is refused at once, naming the bytes needed
// and available and the first variable that does not fit. Each column and text is read in
// pieces straight into its place, its memory taken as its values arrive (of a packed
// variable, by what its stream gives, however many rows its header declares), so the read
// holds no more than the values the file gave and a buffer of MatReader::kBufferBytes. A
// whole number outside 32 bits is refused naming its variable and row.
SavedState readSavedState(const std::string& path);
SavedState readSavedState(const std::string& path, uint64_t available);

// Replaces the state's variables that the saved state holds; the others keep their values.
void applySavedState(SharedState& s, SavedState&& saved);

} // namespace zk
