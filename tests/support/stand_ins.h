#pragma once
// Stand-ins for the commands one subsystem calls of another through the registry, for the
// tests that register only the commands of the subsystem under test (the program itself
// refuses to start while any name it calls is missing). Each stand-in records its call: the
// name followed by its numeric arguments, "check_info 2".
#include "platform/text.h"
#include "state/registry.h"

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace zktest {

struct StandIns {
    std::vector<std::string> calls;   // in order

    // Adds a recording stand-in for each of the names (replacing any command of that name).
    void add(zk::Registry& r, std::initializer_list<const char*> names) {
        for (const char* name : names)
            r.add(zk::Command{name, -1, 0, [this, n = std::string(name)](const zk::Args& a, int) -> zk::Results {
                std::string call = n;
                for (const zk::Value& v : a)
                    if (const double* d = std::get_if<double>(&v)) call += " " + zk::num2str(*d);
                calls.push_back(call);
                return {};
            }});
    }
};

// Quiet stand-ins that do nothing for the commands the shell calls of other subsystems, added
// only where the registry has none ("podaj_ip" answers 0, its success).
inline void addQuietStandIns(zk::Registry& r) {
    auto none = [](const zk::Args&, int) -> zk::Results { return {}; };
    const struct {
        const char* name;
        int in, out;
    } quiet[] = {{"check_info", 2, 0}, {"empty_info", 1, 0}, {"odrysuj", -3, 0}, {"zapisz_info", 1, 0}, {"otworz_plik", -4, -1},
                 {"zapisz_plik", -4, 0}};
    for (const auto& q : quiet)
        if (!r.has(q.name)) r.add(zk::Command{q.name, q.in, q.out, none});
    if (!r.has("podaj_ip"))
        r.add(zk::Command{"podaj_ip", 1, 1, [](const zk::Args&, int) -> zk::Results { return {0.0}; }});
}

} // namespace zktest
