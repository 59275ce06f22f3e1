#include "plot/export.h"

#include "plot/description.h"
#include "plot/draw.h"
#include "plot/view.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/held_errors.h"
#include "platform/memory.h"
#include "platform/pool.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QImageWriter>
#include <QMainWindow>
#include <QWidget>

#include <new>

namespace zk {

namespace {

// Runs f with the boxes hidden and shows them again when it has ended. Where it raises an error,
// the error goes its way at once, the boxes still hidden, and they are shown again once the
// error has been reported and the window's events run: showing them takes memory, which may be
// what ran out.
template <class F>
void withBoxesHidden(Handles& h, F&& f) {
    try {
        osieoff(h, 0);
        f();
        osieoff(h, 1);
    } catch (...) {
        showBoxesLater(h);
        throw;
    }
}

// The content of the graph window: what is under its menu bar.
QWidget* graphWindow(const SharedState& s, const Handles& handles) {
    QWidget* w = s.gfig;
    if (!w)
        if (const Control* axes = handles.find("axes1"))
            if (auto* area = qobject_cast<QWidget*>(axes->object())) w = area->window();
    if (auto* main = qobject_cast<QMainWindow*>(w))
        if (main->centralWidget()) return main->centralWidget();
    return w;
}

// A name typed without an extension gets the filter's (".jpg" of "*.jpg"), so that the
// file shows under the same filter the next time.
std::string withExtension(const std::string& name, const FileFilter& filter) {
    if (name.find('.') != std::string::npos) return name;
    return name + filter.pattern.substr(filter.pattern.find('.'));
}

void saveWithDialog(SharedState& s, Handles& handles, const FileFilter& filter, const char* format) {
    auto chosen = saveFileDialog("Choose file name to save", filter,
                                 [&](const std::string& typed) { return withExtension(typed, filter); });
    if (!chosen) return;
    withBoxesHidden(handles, [&] { writeImage(grabGraphWindow(s, handles), chosen->dir + chosen->name, format); });
}

// Qt draws a large filled shape (the bars of a 3-D graph) in parts over the threads of its
// global pool, and converts a picture of more than 131,072 pixels from one pixel format to
// another so too, and waits for every part. So a picture is drawn only once the pool's threads
// run (startPoolThreads); and it is made and written without converting it through Qt: drawn
// straight in the format the JPEG writer takes as it stands (RGB32), and handed to the TIFF
// writer, which would convert it, as its bytes of red, green and blue, made here.

// An empty picture of a size: a picture for which memory ran out is an error of memory.
QImage emptyPicture(QSize size, QImage::Format format) {
    QImage picture(size, format);
    if (picture.isNull() && !size.isEmpty()) throw std::bad_alloc();
    return picture;
}

// A widget as grab() shows it (its background, its children), drawn into an RGB32 picture.
QImage pictureOf(QWidget* w) {
    const qreal ratio = w->devicePixelRatio();
    QImage picture = emptyPicture((QSizeF(w->size()) * ratio).toSize(), QImage::Format_RGB32);
    if (picture.isNull()) return picture;
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);   // where nothing draws, as grab() leaves it once converted
    w->render(&picture, QPoint(), QRegion(),
              QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}

// An RGB32 picture as 8-bit red, green and blue (RGB888), what Qt's TIFF writer writes.
QImage rgbBytesOf(const QImage& picture) {
    QImage bytes = emptyPicture(picture.size(), QImage::Format_RGB888);
    bytes.setDevicePixelRatio(picture.devicePixelRatio());
    bytes.setDotsPerMeterX(picture.dotsPerMeterX());
    bytes.setDotsPerMeterY(picture.dotsPerMeterY());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* to = bytes.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            *to++ = static_cast<uchar>(qRed(from[x]));
            *to++ = static_cast<uchar>(qGreen(from[x]));
            *to++ = static_cast<uchar>(qBlue(from[x]));
        }
    }
    return bytes;
}

} // namespace

void requireWindowRoom(QSize pixels, uint64_t room) {
    const uint64_t need = uint64_t{4} * static_cast<uint64_t>(std::max(0, pixels.width())) *
                              static_cast<uint64_t>(std::max(0, pixels.height())) +
                          kPictureMargin;
    if (room >= need) return;
    throw Error(message("There is not enough memory for the picture of the graph window ({} x {} pixels): it needs "
                        "{}, and {} are available.",
                        pixels.width(), pixels.height(), bytesText(need), bytesText(room)));
}

QImage grabGraphWindow(const SharedState& s, const Handles& handles) {
    QWidget* w = graphWindow(s, handles);
    if (!w) throw Error("There is no graph window to take a picture of.");
    // no room for the picture: refused before the library's threads start, whose own start
    // the library cannot always get over where memory is short
    requireWindowRoom((QSizeF(w->size()) * w->devicePixelRatio()).toSize(), processRoom(currentMemoryFigures()));
    // the graph is drawn again below, which Qt may spread over its pool as well
    startPoolThreads("the picture of the graph window");
    // An event that fails while the picture is taken (a paint that ran out of memory, say) is
    // this picture's error: the picture lacks what it did not draw.
    HeldEventErrors held;
    // the boxes just hidden or shown again leave or take their room first
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (GraphView* v = graphView(handles)) v->replot();
    QImage picture = pictureOf(w);
    held.rethrow();
    return picture;
}

void writeImage(const QImage& image, const std::string& path, const char* format) {
    QByteArray fmt(format);
    if (!QImageWriter::supportedImageFormats().contains(fmt))
        throw Error(message("Cannot write {} images: the Qt image-format plugin for them is not installed.",
                            fmt.toUpper().toStdString()));
    if (image.isNull()) throw Error("The picture of the graph window is empty.");
    // made in memory, then written as a new file that replaces the name when complete
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, fmt);
    const bool tiffOfRgb32 = fmt == "tiff" && image.format() == QImage::Format_RGB32;
    if (!writer.write(tiffOfRgb32 ? rgbBytesOf(image) : image))
        throw Error(message("Cannot write the image {}: {}.", path, writer.errorString().toStdString()));
    NewFile file(path, "the image");
    file.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    file.commit();
}

std::string graphJpegPath(const SharedState& s, const std::string& description) {
    return s.katalog + s.plik + "-" + fileStem(description) + ".jpg";
}

void refuseDialogInScript(const SharedState& s, const std::string& label, const std::string& instead) {
    if (s.PLIKSKRYPT.empty() || dialogsCanBeAnswered()) return;
    throw Error(message("\"{}\" opens a dialog, which nobody can answer in a script run without a display. {}", label,
                        instead));
}

namespace {
const char* const kUseJpegSwitch =
    "A script saves its graphs as JPEG images with its header line \"SAVE GRAPHS TO JPEG: ON\".";
} // namespace

void nagraj_jpeg(SharedState& s, Handles& handles) {
    refuseDialogInScript(s, "Save graph as JPEG image", kUseJpegSwitch);
    saveWithDialog(s, handles, FileFilter{"*.jpg", "JPEG images"}, "jpeg");
}

void nagraj_tiff(SharedState& s, Handles& handles) {
    refuseDialogInScript(s, "Save graph as TIFF image", kUseJpegSwitch);
    saveWithDialog(s, handles, FileFilter{"*.tif", "TIFF images"}, "tiff");
}

void kopiuj_do_clip(SharedState& s, Handles& handles) {
    withBoxesHidden(handles, [&] {
        QImage image = grabGraphWindow(s, handles);
        QClipboard* clip = qApp ? QApplication::clipboard() : nullptr;
        if (!clip) throw Error("There is no clipboard to copy the graph to.");
        clip->setImage(image);
    });
}

void zapisz_wykres_jpg(SharedState& s, const std::string& description, Handles& handles) {
    const Control* save = handles.find("zapisuj_wyk");
    if (!save || !save->checked()) return;
    std::string path = graphJpegPath(s, description);
    if (s.legenda && *s.legenda == 0)
        if (GraphView* v = graphView(handles)) v->hideLegend();
    if (s.PLIKSKRYPT.empty() || !s.savejpeg || *s.savejpeg != 1) {
        // no picture to take: the boxes are left shown, as after one, without laying the
        // window out (and drawing every point) twice for nothing
        osieoff(handles, 1);
        return;
    }
    withBoxesHidden(handles, [&] { writeImage(grabGraphWindow(s, handles), path, "jpeg"); });
}

} // namespace zk
