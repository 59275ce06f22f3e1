#include "load/convert_load.h"

#include "load/convert.h"
#include "load/open.h"
#include "load/ownformat.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zk {

namespace {

// The converted file that the configuration keeps ("REMOVE TEMP FILE=OFF"): "temp" next to
// the trace, after the format marker line when USUNPLIK is 0; never over the trace itself.
// Like every file the program writes it replaces the name when complete: an existing "temp"
// (a link to the trace, say) is replaced as a name, never written through.
void keepConverted(const SharedState& s, const ConvertJob& job, const std::string& records) {
    if (job.name == "temp") return;
    NewFile out(job.dir + "temp");
    if (val(s.USUNPLIK, 1) == 0) out.write(std::string(kOwnFormatMarker) + '\n');
    out.write(records);
    out.commit();
}

// The records follow a marker line in the converted file: always for mixed traces, and for
// a trace marked "hex" loaded with detection off.
void noteMarkerAndHex(SharedState& s, const ConvertJob& job) {
    if (isMixed(rulesOf(job.format))) {
        s.USUNPLIK = 0;
        if (contains(job.marker, "hex")) s.HEX = 1;
    } else if (s.AUTOFORMAT == 0 && contains(job.marker, "hex")) {
        s.HEX = 1;
        s.USUNPLIK = 0;
    }
}

// Reads the records. A record that does not fit is named by the trace line it was made of;
// the record of a last line cut off is the last record, and goes when the job takes notes.
TraceColumns readRecords(SharedState& s, const ConvertJob& job, TimeBounds bounds, std::string& records,
                         ConvertNotes& notes) {
    const std::string path = job.dir + job.name;
    OwnReadOptions opt;
    opt.sourceName = path + " (converted)";
    try {
        return parseOwnRecords(records.data(), records.data() + records.size(), opt);
    } catch (const LineError& e) {
        std::optional<RecordOrigin> from = recordOriginInFile(path, job.format, bounds, static_cast<size_t>(e.line - 1));
        if (!from) throw;
        if (!job.report || !from->openLastLine)
            throw LineError(ReadSource{path}, from->line,
                            message("{} (converted record: {})", e.fault, Quoted{from->record}));
        notes.cutLast = CutLine{from->line, e.fault};
        records.resize(records.rfind('\n', records.size() - 2) + 1);
        if (s.DELTEMP == 0) keepConverted(s, job, records);
        return parseOwnRecords(records.data(), records.data() + records.size(), opt);
    }
}

// What the conversion tells the load: its notes, and the trace line of each row.
void report(const ConvertJob& job, TimeBounds bounds, const ConvertNotes& notes) {
    const std::string path = job.dir + job.name;
    if (notes.foreignMacLine)
        job.report->notes.push_back(message("NOTE: {}, line {}: the MAC address {} names no node of the trace; such MAC "
                                            "addresses are read as no node (-1).",
                                            path, *notes.foreignMacLine, Unquoted{notes.foreignMac}));
    if (notes.cutLast) job.report->notes.push_back(cutLineWarning(path, *notes.cutLast));
    job.report->lineOfRow = [path, format = job.format, bounds](size_t k) {
        std::optional<RecordOrigin> from = recordOriginInFile(path, format, bounds, k);
        return from ? from->line : 0L;
    };
}

} // namespace

TraceColumns convertForLoad(SharedState& s, const ConvertJob& job) {
    noteMarkerAndHex(s, job);
    TimeBounds bounds;
    if (job.cut) bounds = {job.cut->start, job.cut->end};
    ConvertNotes notes;
    std::string records =
        convertFile(job.dir + job.name, job.format, bounds, job.report ? &notes : nullptr,
                    job.detection ? &*job.detection : nullptr);
    if (s.DELTEMP == 0) keepConverted(s, job, records);
    TraceColumns cols = readRecords(s, job, bounds, records, notes);
    if (job.report) report(job, bounds, notes);
    return cols;
}

} // namespace zk
