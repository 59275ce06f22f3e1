#include "platform/dialogs.h"

#include "platform/error.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <deque>

namespace zk {

namespace {

std::deque<std::optional<ChosenFile>>& answers() {
    static std::deque<std::optional<ChosenFile>> queued;
    return queued;
}

bool takeQueued(std::optional<ChosenFile>& out) {
    if (answers().empty()) return false;
    out = answers().front();
    answers().pop_front();
    return true;
}

std::optional<ChosenFile> split(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QFileInfo fi(path);
    std::string dir = fi.absolutePath().toStdString();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return ChosenFile{fi.fileName().toStdString(), dir};
}

// A modal dialog on a platform without a display would wait for ever: it is an error.
void requireDisplay(const std::string& title) {
    if (!hasDisplay(QGuiApplication::platformName()))
        throw Error("The dialog \"" + title + "\" cannot be shown: there is no display, so nobody could answer it.");
}

QString filterText(const FileFilter& f) {
    return QString::fromStdString(f.description + " (" + f.pattern + ")");
}

} // namespace

std::optional<ChosenFile> openFileDialog(const std::string& title, const std::vector<FileFilter>& filters) {
    std::optional<ChosenFile> queued;
    if (takeQueued(queued)) return queued;
    if (!qApp) return std::nullopt;
    requireDisplay(title);
    QStringList list;
    for (auto& f : filters) list << filterText(f);
    QString path = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), QString(), list.join(";;"));
    return split(path);
}

std::optional<ChosenFile> saveFileDialog(const std::string& title, const FileFilter& filter) {
    std::optional<ChosenFile> queued;
    if (takeQueued(queued)) return queued;
    if (!qApp) return std::nullopt;
    requireDisplay(title);
    QString path = QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title), QString(), filterText(filter));
    return split(path);
}

bool hasDisplay(const QString& platformName) {
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

bool dialogsCanBeAnswered() {
    return !answers().empty() || (qApp && hasDisplay(QGuiApplication::platformName()));
}

void queueDialogAnswer(std::optional<ChosenFile> answer) { answers().push_back(std::move(answer)); }
void clearDialogAnswers() { answers().clear(); }

} // namespace zk
