/*
 * Builds the row masks of trace events: which rows are receptions, sends, forwards, generations
 * and drops, either at the current node or across the network. EventOptions::from reads the shared
 * state once. eventRows then takes core.typstart's rows for the event's mode and narrows them by
 * trace columns. Wired traces use the '+' and '-' rows, and wireless traces use 'r', 's', 'f' and
 * 'd'; receptions are 'r' rows and drops are 'd' rows in both layouts. A format other than 1 or 2
 * gives an all-zero mask. netFlag, dcFlag and countsOnce map an event and scope to the command's
 * flags.
 */
#include "graphs/events.h"

#include "graphs/frame.h"
#include "state/state.h"

namespace zk {

EventOptions EventOptions::from(const SharedState& st) {
    EventOptions o;
    o.format = static_cast<int>(val(st.TRACEFORMAT));
    // MAC counts as on only when its value is exactly 1.
    o.mac = val(st.MAC) == 1;
    o.node = val(st.AKTWEZ);
    o.start = val(st.STARTWEZ);
    o.startFilter = st.CHECK.on(Switch::StartNodeFilter);
    o.directcon = directConnection(st);
    return o;
}

double netFlag(Event e, Scope s) {
    if (s == Scope::Node) return 0;
    // For example, Received over the Network gives 2, Sent over the Network gives 1, and any event
    // at Node scope gives 0.
    return e == Event::Received ? 2 : 1;
}

bool dcFlag(Event e, Scope s) {
    // Dropped over the Network gives false, while Received gives true at either scope.
    return e == Event::Received || (e == Event::Dropped && s == Scope::Node);
}

bool countsOnce(Event e) {
    return e == Event::Received || e == Event::Forwarded || e == Event::Dropped;
}

namespace {

bool wired(const EventOptions& o) { return o.format == 1; }
bool wireless(const EventOptions& o) { return o.format == 2; }

// The dropped rows at the current node (drop rule of the node graphs).
Mask droppedAtNode(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles) {
    // A drop at the current node is a 'd' row whose C3 equals the current node.
    auto dropHere = [&](size_t k) { return c.C1[k] == 'd' && c.C3[k] == o.node; };
    // For a wireless trace with the start filter on, at the start node, the Drops rows are
    // narrowed by ownDropAt instead of taking the NodeDrops mode.
    if (wireless(o) && o.startFilter && o.node == o.start) {
        // the node's own packets dropped there, their source
        return narrow(core.typstart(handles, Mode::Drops), [&](size_t k) { return ownDropAt(c, k, o.node); });
    }
    Mask m = core.typstart(handles, Mode::NodeDrops);
    if (o.startFilter && wired(o)) return m;   // the mode keeps only this pair's drops here
    return narrow(std::move(m), dropHere);
}

} // namespace

Mask receivedRowsRule(const TraceColumns& c, const EventOptions& o, Mask m) {
    // Only a wireless trace without MAC-level rows is narrowed; a wired trace, or a wireless one
    // with MAC rows, gets m back unchanged.
    if (!(wireless(o) && !o.mac)) return m;
    return narrow(std::move(m), [&](size_t k) { return countedOnce(c, k); });
}

Mask wirelessSendRows(const TraceColumns& c, const EventOptions& o, CoreOps& core, bool atMacLevel) {
    // Without MAC rows, atMacLevel and the columns are not consulted.
    if (!o.mac) return core.sendMac0();
    return narrow(Mask(c.rows(), 1), [&](size_t k) {
        const char level = c.levelChar(k);
        // With atMacLevel false, a send at any level character qualifies.
        return c.C1[k] == 's' && (!atMacLevel || level == 'M') && sendsItsPacket(c, k, level);
    });
}

Mask eventRows(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles,
               Event e, Scope s, bool withSeq) {
    const bool node = s == Scope::Node;
    const double n = o.node;
    Mask m;
    // A format of 0 or any value other than 1 or 2 yields a mask of zeros, and typstart is never
    // called.
    if (!wired(o) && !wireless(o)) {
        m.assign(c.rows(), 0);
        return m;
    }
    switch (e) {
    case Event::Received:
        if (node) {
            m = narrow(core.typstart(handles, Mode::NodeReceptions),
                       [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == n; });
        } else {
            m = receivedRowsRule(c, o, core.typstart(handles, Mode::General));
            m = narrow(std::move(m), [&](size_t k) {
                // With the direct-connection mark on, every 'r' row is kept; with it off, only
                // rows whose C4 equals C10 are kept.
                return c.C1[k] == 'r' && (o.directcon || c.C4[k] == c.C10[k]);
            });
        }
        break;
    case Event::Sent:
        m = core.typstart(handles, node ? Mode::NodeSends : Mode::General);
        if (wired(o)) {
            m = narrow(std::move(m), [&](size_t k) {
                // A wired send is a '-' row with C3 equal to C9 and C8 not -2; at Node scope, C3
                // must also be the current node.
                return c.C1[k] == '-' && c.C3[k] == c.C9[k] && c.C8[k] != -2 && (!node || c.C3[k] == n);
            });
        } else {
            // The wireless send rows are taken at MAC level only at Node scope.
            m = both(std::move(m), wirelessSendRows(c, o, core, node));
            m = narrow(std::move(m), [&](size_t k) {
                // C7 of -1 is always excluded; C7 of -3 is excluded only when the trace holds MAC
                // rows.
                return c.C7[k] != -1 && (!o.mac || c.C7[k] != -3) && (!node || c.C3[k] == n);
            });
        }
        break;
    case Event::Forwarded:
        // Network forwards have their own mode, whereas network sends and generations use General.
        m = core.typstart(handles, node ? Mode::NodeForwards : Mode::Forwards);
        if (wired(o)) {
            m = narrow(std::move(m), [&](size_t k) {
                // This is the wired send test without the C3 equals C9 condition.
                return c.C1[k] == '-' && c.C8[k] != -2 && (!node || c.C3[k] == n);
            });
        } else {
            m = narrow(std::move(m), [&](size_t k) {
                // At Node scope, C3 must be the current node; at Network scope, C7 must not be -2.
                return c.C1[k] == 'f' && (node ? c.C3[k] == n : c.C7[k] != -2);
            });
        }
        break;
    case Event::Generated:
        m = core.typstart(handles, node ? Mode::NodeGenerated : Mode::General);
        if (wired(o)) {
            m = narrow(std::move(m), [&](size_t k) {
                return c.C1[k] == '+' && c.C3[k] == c.C9[k] && (!node || c.C3[k] == n);
            });
        } else {
            m = both(std::move(m), wirelessSendRows(c, o, core, node));
            if (node) m = narrow(std::move(m), [&](size_t k) { return c.C3[k] == n; });
        }
        break;
    case Event::Dropped:
        if (node) {
            m = droppedAtNode(c, o, core, handles);
        } else {
            m = narrow(core.typstart(handles, Mode::Drops), [&](size_t k) { return c.C1[k] == 'd'; });
        }
        break;
    }
    // This runs after every event case, so the sequence test applies to all kinds.
    if (withSeq) m = narrow(std::move(m), [&](size_t k) { return c.C11[k] != -1; });
    return m;
}

} // namespace zk
