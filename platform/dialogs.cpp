#include "platform/dialogs.h"

#include "platform/error.h"
#include "platform/message.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QStyledItemDelegate>

#include <deque>
#include <vector>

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
        throw Error(message("The dialog \"{}\" cannot be shown: there is no display, so nobody could answer it.", title));
}

QString filterText(const FileFilter& f) {
    return QString::fromStdString(f.description + " (" + f.pattern + ")");
}

// The path of the file written for the path chosen: its folder, and its name as written()
// makes it.
QString writtenPath(const QString& chosen, const WrittenName& written) {
    if (!written) return chosen;
    const QFileInfo fi(chosen);
    return fi.absolutePath() + '/' + QString::fromStdString(written(fi.fileName().toStdString()));
}

// Shows the names of a folder's files as messages show outside text (a name with a
// right-to-left override does not show turned around); what is chosen, by a click or by the
// keys, is the name itself.
class NamesShown : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (value.typeId() != QMetaType::QString) return QStyledItemDelegate::displayText(value, locale);
        return QString::fromStdString(shownText(value.toString().toStdString()));
    }
};

// One of Qt's own file dialogs (not the desktop's, whose lists the program cannot reach),
// every list in it showing names through NamesShown.
void showNamesEscaped(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    std::vector<QAbstractItemView*> lists;
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) lists.push_back(view);
    for (QCompleter* names : dialog.findChildren<QCompleter*>()) lists.push_back(names->popup());   // names typed
    for (QAbstractItemView* view : lists) view->setItemDelegate(new NamesShown(view));
}

// A save dialog that asks about the file that will be written, not the name typed: typing
// "plot" asks about "plot.jpg" when that is the file written. It is Qt's own dialog, not the
// desktop's, which would ask about the name typed before the program could add to it.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(const std::string& title, const FileFilter& filter, WrittenName written)
        : QFileDialog(nullptr, QString::fromStdString(title), QString(), filterText(filter)),
          written_(std::move(written)) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        showNamesEscaped(*this);
        setOption(QFileDialog::DontConfirmOverwrite);   // asked below, about the file written
    }

    // The file that will be written (empty before a name is accepted).
    QString chosen;

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() != 1 || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();   // a folder opens, as in any file dialog
            return;
        }
        const QString path = writtenPath(files.first(), written_);
        const QFileInfo target(path);
        if (target.exists() && !replaceAsked(target.fileName().toStdString())) return;
        chosen = path;
        QFileDialog::accept();
    }

private:
    // Whether the user lets the file of that name be replaced. The name typed is outside
    // text: it shows as messages show it, and as plain text, never as markup.
    bool replaceAsked(const std::string& name) {
        const Message question = message("{} already exists.\nDo you want to replace it?", name);
        QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(question.text()),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    WrittenName written_;
};

} // namespace

std::optional<ChosenFile> openFileDialog(const std::string& title, const std::vector<FileFilter>& filters) {
    std::optional<ChosenFile> queued;
    if (takeQueued(queued)) return queued;
    if (!qApp) return std::nullopt;
    requireDisplay(title);
    return showOpenDialog(title, filters);
}

std::optional<ChosenFile> showOpenDialog(const std::string& title, const std::vector<FileFilter>& filters) {
    QStringList list;
    for (auto& f : filters) list << filterText(f);
    QFileDialog dialog(nullptr, QString::fromStdString(title), QString(), list.join(";;"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    showNamesEscaped(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().size() != 1) return std::nullopt;
    return split(dialog.selectedFiles().first());
}

std::optional<ChosenFile> saveFileDialog(const std::string& title, const FileFilter& filter,
                                         const WrittenName& written) {
    std::optional<ChosenFile> queued;
    if (takeQueued(queued)) {
        if (queued && written) queued->name = written(queued->name);
        return queued;
    }
    if (!qApp) return std::nullopt;
    requireDisplay(title);
    return showSaveDialog(title, filter, written);
}

std::optional<ChosenFile> showSaveDialog(const std::string& title, const FileFilter& filter,
                                         const WrittenName& written) {
    SaveDialog dialog(title, filter, written);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return split(dialog.chosen);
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
