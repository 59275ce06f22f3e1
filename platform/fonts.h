#pragma once
// The program's own fonts: DejaVu Sans for every window and every picture of a graph, and
// DejaVu Sans Mono for the lists, loaded from the program's files (the folder "fonts" next to
// the executable, else the source tree's). The windows and the pictures look the same, and
// have the same sizes, on every machine, whatever fonts the system has or resolves "Sans" to.
#include <QFont>

#include <string>

namespace zk {

// Loads the font files (once per process) and makes DejaVu Sans, 9 points, the font of
// every widget made afterwards. Raises zk::Error naming a font file that cannot be loaded:
// the windows are not opened with a font of the system instead.
void useOwnFonts();

// The font of the lists, whose items are texts of one width per character.
QFont ownFixedFont();

} // namespace zk
