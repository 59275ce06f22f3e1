/*
 * Adds the load subsystem's commands to the registry, each of which forwards its inputs to a load
 * routine working on the shared state. Window commands receive a CommandCall and find the main
 * window's record through mainRecord. Argument commands read their inputs by position with argText
 * or argHandles and give back zero or one number. Registration also installs convertForLoad as the
 * trace converter.
 */
#include "load/commands.h"

#include "load/afterload.h"
#include "load/convert_load.h"
#include "load/detect.h"
#include "load/ip.h"
#include "load/open.h"
#include "load/steps.h"
#include "load/trace.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "state/registry.h"
#include "state/state.h"

namespace zk {

namespace {

// The record passed with the call wins; without one the shared state's main window record is used,
// and with neither the call fails with an Error.
Handles& mainRecord(Handles* given) {
    Handles* h = given ? given : shared().fhandles;
    if (!h) throw Error("The main window is not open");
    return *h;
}

} // namespace

void registerLoadCommands(Registry& r) {
    r.addWindowCommand("otworz_plik", [](const CommandCall& c) {
        // Only a string event names a file; any other event gives otworz_plik no name (nullopt).
        const std::string* name = std::get_if<std::string>(&c.event);
        otworz_plik(shared(), mainRecord(c.handles), name ? std::optional<std::string>(*name) : std::nullopt);
    }, -1);
    // Any further arguments, whatever they hold, turn on zapisz_plik's second parameter.
    r.addWindowCommand("zapisz_plik", [](const CommandCall& c) { zapisz_plik(shared(), !c.further.empty()); }, 0);
    r.add(Command{"afterload", 2, 0, [](const Args& a, int) -> Results {
        afterload(shared(), mainRecord(argHandles(a, 0)), argText(a, 1));
        return {};
    }});
    setTraceConverter(convertForLoad);
    r.add({"autoform", 2, 1, [](const Args& a, int) -> Results {
               return {autoform(shared(), argText(a, 0), argText(a, 1))};
           }});
    r.add({"licz_stale", 0, 0, [](const Args&, int) -> Results {
               licz_stale(shared());
               return {};
           }});
    r.add({"podaj_ip", 1, 1, [](const Args& a, int) -> Results {
               // A true result from podaj_ip becomes 0.0 and a false one 1.0.
               return {podaj_ip(shared(), argText(a, 0)) ? 0.0 : 1.0};
           }});
    r.add({"zamien_ip", 1, 1, [](const Args& a, int) -> Results {
               return {static_cast<double>(zamien_ip(shared(), argText(a, 0)).result)};
           }});
    // the steps of a load through files of their own (load/steps.h)
    r.add({"usun_linie_wired", 3, 0, [](const Args& a, int) -> Results {
               usun_linie_wired(shared(), argText(a, 0), argText(a, 1), argText(a, 2));
               return {};
           }});
    r.add({"usun_czas", 2, 0, [](const Args& a, int) -> Results {
               usun_czas(shared(), argText(a, 0), argText(a, 1));
               return {};
           }});
    r.add({"zmien_kolumny", 2, 0, [](const Args& a, int) -> Results {
               zmien_kolumny(shared(), argText(a, 0), argText(a, 1));
               return {};
           }});
}

} // namespace zk
