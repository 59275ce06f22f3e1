#pragma once
namespace zk {
class Registry;
// Adds this subsystem's commands to the registry (otworz_plik, zapisz_plik, afterload,
// autoform, podaj_ip, zamien_ip, and the steps usun_linie_wired, usun_czas and zmien_kolumny
// of load/steps.h) and sets the loader's converter of wireless and mixed
// traces. podaj_ip (one input, the trace's path) gives 0, or 1 when the list could not be
// written (the console mode's exit status).
void registerLoadCommands(Registry& r);
} // namespace zk
