#pragma once
// The registration every graph family uses for its table: one window command per row, named
// by the row's tag, that runs the family's runner on the program's state and services.
#include "graphs/services.h"
#include "state/registry.h"
#include "state/state.h"

#include <vector>

namespace zk {

// A family's runner: the state, the graph framework, the analysis core, the command's row
// of the table and the call.
template <class Row>
using FamilyRunner = void (*)(SharedState&, GraphOps&, CoreOps&, const Row&, const CommandCall&);

// Adds one window command per row of a table that lives as long as the program (a static
// table: the commands keep a reference to their row). Every row needs a member `tag`.
template <class Row>
void registerTable(Registry& r, const std::vector<Row>& rows, FamilyRunner<Row> run) {
    for (const Row& row : rows)
        r.addWindowCommand(row.tag, [&row, run](const CommandCall& call) {
            run(shared(), graphOps(), coreOps(), row, call);
        }, 0);
}

} // namespace zk
