#pragma once
// Traces whose nodes are named by IP addresses: the address list file (every address text
// of the trace, sorted, one per line, for the user to complete with node numbers) and the
// node-number copy of the trace made from the completed list.
#include "platform/message.h"
#include "state/state.h"

#include <optional>
#include <string>
#include <vector>

namespace zk {

// The address list file of the trace at path: path + ".ip", or with an interval
// path + "-ST_" + start + " ET_" + end + ".ip". Raises zk::Error for an interval with one end.
std::string ipListName(const std::string& path, const Opt& tstart, const Opt& tend);

// The node-number copy of the trace at path: "_no_ip" before the last "." of the file
// name (after it when the name has none).
std::string noIpName(const std::string& path);

// podaj_ip: scans the trace at path (within TSTART..TEND when both are set) for its
// source, destination and next-hop address texts and writes them, each once and sorted by
// character codes, into its address list file. Prints "Saving IPs to text file ..." and
// "IPs have been saved in NAME."; on a failure the error text and message 7 (message 8 when
// the list file could not be written), and no file is written. Nothing is scanned for an
// own-format file. Returns false after a failure, such as a list file that would take the
// place of the trace (ReadingTrace).
bool podaj_ip(SharedState& s, const std::string& path);

// zamien_ip: makes the node-number copy of the trace at path from its completed address
// list file (two words per line: an address and its node number): the event lines, each
// with its address fields replaced whole and its own line end, after the first line
// without its "ip" marks when that line is no event. Returns -1 when the list
// file does not exist, 0 when the list or the copy failed (error says why, naming the list
// line at fault, or a copy that would take the place of the trace), 1 when the copy has
// been written.
struct IpCopy {
    int result = 0;
    Message error;
    int message = 9;   // the numbered message of a failure: 9, or 8 when the copy could not be written
};
IpCopy zamien_ip(SharedState& s, const std::string& path);

// Console lines that tell which lines of the address list listName gave their values to
// line copyLine of the node-number copy of the trace at path ("LIST, line N gave that line
// the value V for the address A."), in the order of that line's address fields (source,
// destination, next hop); none when it took no value from the list or cannot be found. For
// a load of the copy that fails on that line.
std::vector<Message> listLinesOfCopyLine(const std::string& path, const std::string& listName, long copyLine);

// The address step of a load of the trace dir + name marked "ip", with the load's interval
// (-1: not set): the name (within dir) of the node-number copy to load on, or nothing when
// the load ends here (the list file was written, or the copy failed: message 9, or message 8
// when it could not be written, then why). TSTART and TEND keep their values.
std::optional<std::string> convertAddresses(SharedState& s, const std::string& dir, const std::string& name,
                                            double tstart, double tend);

} // namespace zk
