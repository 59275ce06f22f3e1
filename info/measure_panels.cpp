// The delay, hop-count, processing-time and round-trip-time panels: each takes its samples
// from the analysis core and shows the minimum and maximum (with what they belong to) and
// the mean, or "N/A" when there is no sample.
#include "info/panels.h"

#include "core/services.h"
#include "platform/controls.h"
#include "platform/numeric.h"
#include "platform/text.h"
#include "state/flags.h"
#include "state/state.h"

#include <array>

namespace zk {

namespace {

const char* const kNA = "N/A";

struct Extremes {
    size_t min = 0, max = 0;   // first positions of the minimum and the maximum
    double mean = 0;
};

Extremes extremes(const std::vector<double>& v) {
    Extremes e;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i] < v[e.min]) e.min = i;
        if (v[i] > v[e.max]) e.max = i;
    }
    e.mean = mean(v);
    return e;
}

std::string digits(const SharedState& s, double x) {
    return num2str(x, static_cast<int>(s.PREC));
}

// " (source,destination,id)" of a packet: source and destination from the first trace row
// of that id.
std::string withEnds(const SharedState& s, double id) {
    const TraceColumns& c = s.cols;
    std::string src, dst;
    for (size_t r = 0; r < c.C12.size(); ++r)
        if (c.C12[r] == id) {
            src = num2str(c.C9[r]);
            dst = num2str(c.C10[r]);
            break;
        }
    return " (" + src + "," + dst + "," + num2str(id) + ")";
}

std::string withId(double id) { return " (" + num2str(id) + ")"; }

using Texts = std::array<const char*, 3>;   // value controls: minimum, maximum, mean

// Writes minimum, maximum and mean of the samples; label(i) gives the bracket of sample i.
template <class Label>
void showExtremes(SharedState& s, Handles& h, const Texts& tags, const std::vector<double>& v,
                  Label label) {
    if (v.empty()) {
        for (const char* t : tags) h[t].setString(kNA);
        return;
    }
    Extremes e = extremes(v);
    h[tags[0]].setString(digits(s, v[e.min]) + label(e.min));
    h[tags[1]].setString(digits(s, v[e.max]) + label(e.max));
    h[tags[2]].setString(digits(s, e.mean));
}

std::string meanText(const SharedState& s, const std::vector<double>& v) {
    return v.empty() ? kNA : digits(s, mean(v));
}

} // namespace

void sym_delay(SharedState& s, Handles& h) {
    ScopedFlag delay(s.DELAY, 1);
    const DelayResult d = CoreFor(s).get().netdel(&h, DelayOut::Ids);
    showExtremes(s, h, {"mindinfo", "maxdinfo", "avgdinfo"}, d.values,
                 [&](size_t i) { return withEnds(s, d.id[i]); });
    zapisz_info(s, &h);
}

void wez_delay(SharedState& s, Handles& h) {
    ScopedFlag delay(s.DELAY, 1);
    const DelayResult d = CoreFor(s).get().wezdel(&h, DelayOut::Ids);
    showExtremes(s, h, {"aktmindinfo", "aktmaxdinfo", "aktavgdinfo"}, d.values,
                 [&](size_t i) { return withId(d.id[i]); });
    zapisz_info(s, &h);
}

void hopnet_nr(SharedState& s, Handles& h) {
    const HopResult hops = CoreFor(s).get().nethop(&h, HopOut::Both);
    h["avgnethopr"].setString(meanText(s, hops.hopsReceived));
    h["avgnethopf"].setString(meanText(s, hops.hopsForwarded));
    zapisz_info(s, &h);
}

void hop_nr(SharedState& s, Handles& h) {
    const HopResult hops = CoreFor(s).get().wezhop(&h, HopOut::Both);
    h["avghopr"].setString(meanText(s, hops.hopsReceived));
    h["avghopf"].setString(meanText(s, hops.hopsForwarded));
    zapisz_info(s, &h);
}

void procnet(SharedState& s, Handles& h) {
    // the panel keeps only count, sum and extremes of the samples
    const NetProcSummary p = CoreFor(s).get().procnetSummary(&h);
    const Texts tags = {"minprocnet", "maxprocnet", "avgprocnet"};
    if (p.count == 0) {
        for (const char* t : tags) h[t].setString(kNA);
    } else {
        auto at = [](double node, double id) { return " (" + num2str(node) + "," + num2str(id) + ")"; };
        h[tags[0]].setString(digits(s, p.min) + at(p.minNode, p.minId));
        h[tags[1]].setString(digits(s, p.max) + at(p.maxNode, p.maxId));
        h[tags[2]].setString(digits(s, p.sum.mean(p.count)));
    }
    zapisz_info(s, &h);
}

void proc(SharedState& s, Handles& h) {
    // The measure marks node processing while it computes; the mark ends with the panel.
    ScopedFlag dconly(s.DCONLY, val(s.DCONLY));
    const ProcResult p = CoreFor(s).get().procwsp(&h, ProcOut::Ids);
    showExtremes(s, h, {"minproc", "maxproc", "avgproc"}, p.values,
                 [&](size_t i) { return withId(p.id[i]); });
    zapisz_info(s, &h);
}

void net_rtt(SharedState& s, Handles& h) {
    ScopedFlag rtt(s.RTT, 1);
    ScopedFlag net(s.NET, 1);
    const RttResult r = CoreFor(s).get().netrtt(&h, RttOut::Ids);
    showExtremes(s, h, {"minrtt", "maxrtt", "avgrtt"}, r.values,
                 [&](size_t i) { return withEnds(s, r.id[i]); });
    zapisz_info(s, &h);
}

void wez_rtt(SharedState& s, Handles& h) {
    ScopedFlag rtt(s.RTT, 1);
    ScopedFlag net(s.NET, 0);
    const RttResult r = CoreFor(s).get().wezrtt(&h, RttOut::Ids);
    showExtremes(s, h, {"aktminrtt", "aktmaxrtt", "aktavgrtt"}, r.values,
                 [&](size_t i) { return withId(r.id[i]); });
    zapisz_info(s, &h);
}

} // namespace zk
