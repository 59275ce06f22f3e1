#include "platform/fonts.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/message.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#ifndef ZELKORN_SOURCE_FONTS
#define ZELKORN_SOURCE_FONTS ""
#endif

namespace zk {

namespace {

// The point size of the windows' text, as the desktops' default gives it.
constexpr int kPointSize = 9;

const char* const kFamily = "DejaVu Sans";
const char* const kFixedFamily = "DejaVu Sans Mono";

// The files and the family each holds. The bold face is drawn from its own file (a graph's
// title), never made bold from the book face.
struct FontFile {
    const char* file;
    const char* family;
};
const FontFile kFiles[] = {
    {"DejaVuSans.ttf", kFamily},
    {"DejaVuSans-Bold.ttf", kFamily},
    {"DejaVuSansMono.ttf", kFixedFamily},
};

// A carried family at the windows' size. Its glyphs are fitted to the pixel rows only (the
// light hinting most desktops choose), whatever hinting the system's font configuration
// asks for: that too moves the glyphs by a pixel here and there.
QFont carried(const char* family) {
    QFont font(QString::fromLatin1(family), kPointSize);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

// The folder holding the font files.
std::string fontDir() { return ownFilesDir("fonts", kFiles[0].file, ZELKORN_SOURCE_FONTS); }

} // namespace

void useOwnFonts() {
    static bool loaded = false;
    if (loaded) return;
    const std::string dir = fontDir();
    for (const FontFile& f : kFiles) {
        const std::string path = dir + "/" + f.file;
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(f.family)))
            throw Error(message("Cannot load the font file {} of the program", path));
    }
    // resolved now, while the windows are built, not at the first text a later step draws
    for (const QFont& font : {carried(kFamily), ownFixedFont()})
        if (QFontInfo(font).family() != font.family())
            throw Error(message("Cannot use the font {} of the program", font.family().toStdString()));
    QApplication::setFont(carried(kFamily));
    loaded = true;
}

QFont ownFixedFont() { return carried(kFixedFamily); }

} // namespace zk
