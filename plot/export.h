#pragma once
// Pictures of the graph window: JPEG and TIFF files and the clipboard. The label and title
// boxes are hidden while the picture is taken and shown again afterwards; when taking or
// writing it fails, they are shown again once the error has been reported and the window's
// events run.
#include "state/state.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>

namespace zk {

class Handles;

// What the window library may take beside a picture while it draws it and its graph (the
// threads it draws over, their stacks, its caches of glyphs and of the graph's layers).
inline constexpr uint64_t kPictureMargin = uint64_t{16} << 20;

// Where the room the process's own limits leave it (processRoom, platform/memory.h) is less
// than a picture of `pixels` (4 bytes a pixel) and kPictureMargin, raises zk::Error naming the
// picture, what it needs and the room: a picture that could not be finished is refused before
// the window library begins it.
void requireWindowRoom(QSize pixels, uint64_t room);

// A picture of the graph window's content as it is now, without its menu bar (s.gfig, or
// the window holding axes1 when the graph window has not been registered). Raises zk::Error
// when there is no window or no room for the picture (requireWindowRoom), and std::bad_alloc
// where memory runs short for the picture or for the threads Qt may draw it over
// (plot/export.cpp). An error that ends one of the window's events while the picture is taken
// (its layout, a paint) is raised here, and no picture returned.
QImage grabGraphWindow(const SharedState& s, const Handles& handles);

// Writes a picture in the given format ("jpeg" or "tiff"); raises zk::Error with the reason
// when the format cannot be written (such as a missing image-format plugin) or the write
// fails.
void writeImage(const QImage& image, const std::string& path, const char* format);

// The JPEG image name of a graph: katalog + plik + "-" + stem + ".jpg" (line feeds as blanks,
// also for 3-D graphs).
std::string graphJpegPath(const SharedState& s, const std::string& description);

// A script run without a display has nobody to answer a dialog: a script line that would
// open one (named by its menu label) is an error of that line, whose text tells what a
// script uses instead. Does nothing outside a script or with a display.
void refuseDialogInScript(const SharedState& s, const std::string& label, const std::string& instead);

// Graph-window commands: a save dialog, then the window as JPEG or TIFF (a name chosen without
// an extension gets ".jpg" or ".tif", and the dialog asks before replacing a file of that
// name); the clipboard. In a script run without a display the
// first two are errors (refuseDialogInScript).
void nagraj_jpeg(SharedState& s, Handles& handles);
void nagraj_tiff(SharedState& s, Handles& handles);
void kopiuj_do_clip(SharedState& s, Handles& handles);

// The last step of every graph command: with `zapisuj_wyk` checked the boxes are hidden, the
// legend is switched off when the script flag legenda is 0, the window is saved as a JPEG
// image while a script runs with savejpeg 1, and the boxes are shown again.
void zapisz_wykres_jpg(SharedState& s, const std::string& description, Handles& handles);

} // namespace zk
