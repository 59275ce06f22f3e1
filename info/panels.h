#pragma once
// The ten information panels of the statistics window: their controls, their file fields
// and names, their toggles and computations, the refresh dispatcher and the information
// files.
#include <string>
#include <utility>
#include <vector>

namespace zk {

struct SharedState;
class Handles;

enum class PanelScope { Node, Network };

// Option tags of an information file name, each present only under its own condition.
enum class Tag { PT, DC, FID, IDx1, ON, ST, ET, STL, DTL, TM, SPAK, ACK, PS };

using Computation = void (*)(SharedState&, Handles&);

struct Panel {
    std::string item;        // menu item whose check mark means "on show"
    std::string toggle;      // toggle command
    std::string compute;     // computation command
    PanelScope scope;
    bool needsPair;          // switches on only with the start-node filter on and two nodes
    bool directconOff;       // switching on first unchecks the main window's directcon
    std::vector<std::string> controls;                        // shown and hidden together
    std::vector<std::pair<std::string, std::string>> fields;  // (label, value) file lines
    std::string title;       // file title; %N is the current node, %M the start node
    std::vector<Tag> tags;   // option tags after the title, in order
    Computation run;
};

// The panels in the order of the information files.
const std::vector<Panel>& panels();
// The panel of a menu item tag or of a toggle name; raises zk::Error when there is none.
const Panel& panelByItem(const std::string& item);
const Panel& panelByToggle(const std::string& toggle);

// The windows' records: the statistics window's (falling back on the record passed) and
// the main window's; each raises zk::Error when the window is not there.
Handles& statsRecord(SharedState& s, Handles* passed);
Handles& mainRecord(SharedState& s);

// Computations: fill the panel's value controls, then write the information files.
void sym_info1(SharedState& s, Handles& h);
void wez_info1(SharedState& s, Handles& h);
void sym_delay(SharedState& s, Handles& h);
void wez_delay(SharedState& s, Handles& h);
void hopnet_nr(SharedState& s, Handles& h);
void hop_nr(SharedState& s, Handles& h);
void procnet(SharedState& s, Handles& h);
void proc(SharedState& s, Handles& h);
void net_rtt(SharedState& s, Handles& h);
void wez_rtt(SharedState& s, Handles& h);

// The toggle every panel follows: off hides it; on (when its condition allows) checks the
// item, computes the panel and shows it.
void togglePanel(SharedState& s, const Panel& p, Handles& h);

// Recomputes the checked panels of the scope par names (0 node, 1 network, 2 both) while
// automatic information refresh is on. The record passed is not used: the panels are those
// of the statistics window (none while it is not open).
void check_info(SharedState& s, Handles* passed, double par);

// After a load: the values of every panel on show are emptied, so that none shows a value of
// the trace loaded before (check_info then computes those it refreshes). The record passed
// is used only while the statistics window is not open.
void empty_info(SharedState& s, Handles* passed);

// Writes the information file of every panel on show while saving of information is on.
void zapisz_info(SharedState& s, Handles* passed);

// The information file name of a panel under the options in force (tags computed now).
std::string infoFileName(SharedState& s, const Panel& p);

} // namespace zk
