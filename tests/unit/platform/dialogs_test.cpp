// The save dialog asks before it replaces the file that will really be written: the name
// typed with what the program adds to it (such as the filter's extension), not the name
// typed, shown as every message shows outside text. Qt's own dialog, driven offscreen with
// the keys a user types.
#include "platform/dialogs.h"
#include "tests/support/qt_app.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

using namespace zk;

namespace {

// What a save dialog showed and gave back when a name was typed and Enter pressed, the
// question (if any) answered with answer; a dialog still open after that is cancelled.
struct Outcome {
    std::string asked;                 // the question's text, empty when there was none
    bool askedAsMarkup = false;        // the question's text could be taken as markup
    bool stayedOpen = false;           // the dialog was still open after the answer
    std::optional<ChosenFile> chosen;  // the dialog's result
};

Outcome typeInSaveDialog(const std::string& dir, const std::string& typed, QMessageBox::StandardButton answer,
                         const FileFilter& filter, const WrittenName& written) {
    testApp();
    Outcome out;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(dir));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // typed with the keys, or pasted when it holds what no key types
        const QString text = QString::fromStdString(typed);
        if (std::all_of(typed.begin(), typed.end(), [](char ch) { return ch > 0x1f && ch < 0x7f; }))
            QTest::keyClicks(name, text);
        else
            name->insert(text);
        // the question, when there is one, is answered from its own event loop
        QTimer::singleShot(0, dialog, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                out.asked = box->text().toStdString();
                out.askedAsMarkup = box->textFormat() != Qt::PlainText;
                box->button(answer)->click();
            }
        });
        QTest::keyClick(name, Qt::Key_Return);
        out.stayedOpen = dialog->isVisible();
        if (out.stayedOpen) dialog->reject();
    });
    out.chosen = showSaveDialog("Choose file name to save", filter, written);
    return out;
}

std::string withJpg(const std::string& typed) { return typed.find('.') == std::string::npos ? typed + ".jpg" : typed; }
std::string withMat(const std::string& typed) {
    return typed.find(".mat") == std::string::npos ? typed + ".mat" : typed;
}

} // namespace

TEST(SaveDialog, AsksBeforeReplacingTheFileReallyWritten) {
    const FileFilter jpeg{"*.jpg", "JPEG images"}, mat{"*.mat", "mat files"};
    struct Case {
        const char* what;
        std::vector<std::string> existing = {};   // files in the folder, each holding "old"
        std::string typed;
        QMessageBox::StandardButton answer = QMessageBox::No;
        const FileFilter* filter = nullptr;
        WrittenName written = {};
        std::string asked = {};              // the file the question names, empty: no question
        std::optional<std::string> chosen = {};   // the file name given back, nothing: cancelled
    };
    const Case cases[] = {
        {.what = "a name without its extension asks about the file with it; No keeps it",
         .existing = {"myplot.jpg"}, .typed = "myplot", .filter = &jpeg, .written = withJpg,
         .asked = "myplot.jpg", .chosen = std::nullopt},
        {.what = "Yes gives the file with the extension",
         .existing = {"myplot.jpg"}, .typed = "myplot", .answer = QMessageBox::Yes, .filter = &jpeg,
         .written = withJpg, .asked = "myplot.jpg", .chosen = "myplot.jpg"},
        {.what = "a file of the name typed is not the one written: no question",
         .existing = {"myplot"}, .typed = "myplot", .filter = &jpeg, .written = withJpg, .chosen = "myplot.jpg"},
        {.what = "a name typed with its extension asks about that name",
         .existing = {"myplot.jpg"}, .typed = "myplot.jpg", .filter = &jpeg, .written = withJpg,
         .asked = "myplot.jpg", .chosen = std::nullopt},
        {.what = "a saved state gets \".mat\" after a dot of its own",
         .existing = {"run.1.mat"}, .typed = "run.1", .filter = &mat, .written = withMat, .asked = "run.1.mat",
         .chosen = std::nullopt},
        {.what = "a new name: no question", .existing = {}, .typed = "state", .filter = &mat, .written = withMat,
         .chosen = "state.mat"},
        // the name typed is outside text: the question shows it as messages show it
        {.what = "a name with a right-to-left override", .existing = {"r\xe2\x80\xae" "gpj.jpg"},
         .typed = "r\xe2\x80\xae" "gpj", .filter = &jpeg, .written = withJpg, .asked = "r\\xe2\\x80\\xaegpj.jpg",
         .chosen = std::nullopt},
        {.what = "a name with a C1 control", .existing = {"c\xc2\x9b" "1m.jpg"}, .typed = "c\xc2\x9b" "1m",
         .filter = &jpeg, .written = withJpg, .asked = "c\\xc2\\x9b1m.jpg", .chosen = std::nullopt},
        {.what = "a name that reads as markup shows as typed", .existing = {"<h1>big<h1>.jpg"},
         .typed = "<h1>big<h1>", .filter = &jpeg, .written = withJpg, .asked = "<h1>big<h1>.jpg",
         .chosen = std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string dir = zktest::makeTempDir() + "/";
        for (const std::string& f : c.existing) zktest::writeFile(dir + f, "old");
        const Outcome out = typeInSaveDialog(dir, c.typed, c.answer, *c.filter, c.written);
        if (c.asked.empty()) EXPECT_EQ(out.asked, "") << c.what;
        else EXPECT_EQ(out.asked, c.asked + " already exists.\nDo you want to replace it?") << c.what;
        EXPECT_FALSE(out.askedAsMarkup) << c.what;
        EXPECT_EQ(out.stayedOpen, !c.chosen) << c.what;   // No returns to the dialog
        ASSERT_EQ(out.chosen.has_value(), c.chosen.has_value()) << c.what;
        if (c.chosen) {
            EXPECT_EQ(out.chosen->name, *c.chosen) << c.what;
            EXPECT_EQ(out.chosen->dir, dir) << c.what;
        }
        for (const std::string& f : c.existing) EXPECT_EQ(zktest::readFile(dir + f), "old") << c.what;
    }
}

// Qt's dialog keeps its history (QtProject.conf) in the configuration folder: the test
// program's own, which goes when it ends (tests/support/temp_dirs.h), never the user's.
TEST(SaveDialog, KeepsItsHistoryInTheTestProgramsOwnConfigurationFolder) {
    namespace fs = std::filesystem;
    // the user's home and configuration folder, as a test program started from a shell has them
    const char* userHome = std::getenv("HOME");
    const std::string savedHome = userHome ? userHome : "";
    const std::string home = zktest::makeTempDir();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    typeInSaveDialog(zktest::makeTempDir() + "/", "state", QMessageBox::No, {"*.mat", "mat files"}, withMat);
    const fs::path history = QSettings(QSettings::UserScope, "QtProject").fileName().toStdString();
    EXPECT_TRUE(fs::is_regular_file(history)) << history << ": the dialog kept no history";
    const char* tmp = std::getenv("TMPDIR");
    EXPECT_TRUE(fs::equivalent(history.parent_path().parent_path(), tmp && *tmp ? tmp : "/tmp")) << history;
    EXPECT_TRUE(history.parent_path().filename().string().starts_with("zelkorn-test-config-")) << history;
    EXPECT_TRUE(fs::is_empty(home)) << "the dialog wrote into the user's home";
    if (userHome) ::setenv("HOME", savedHome.c_str(), 1);
}

// The lists of a file dialog show the names of a folder's files as messages show outside
// text; a name clicked there is chosen as it is.
TEST(FileDialogs, ListNamesEscapedAndGiveTheNameClickedAsItIs) {
    struct Case {
        const char* what;
        std::string name, shown;
    };
    const Case cases[] = {
        {.what = "a right-to-left override", .name = "r\xe2\x80\xae" "gpj.zkn", .shown = "r\\xe2\\x80\\xaegpj.zkn"},
        {.what = "an escape sequence", .name = "e\x1b[31mred.zkn", .shown = "e\\x1b[31mred.zkn"},
        {.what = "a line feed", .name = "l\nf.zkn", .shown = "l\\x0af.zkn"},
        {.what = "a C1 control", .name = "c\xc2\x9b" "1m.zkn", .shown = "c\\xc2\\x9b1m.zkn"},
        {.what = "a plain name", .name = "plain.zkn", .shown = "plain.zkn"},
    };
    testApp();
    for (const Case& c : cases) {
        const std::string dir = zktest::makeTempDir() + "/";
        zktest::writeFile(dir + c.name, "0 1\n");
        std::string shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QString::fromStdString(dir));
            auto* list = dialog->findChild<QListView*>("listView");
            ASSERT_NE(list, nullptr);
            auto* files = qobject_cast<QFileSystemModel*>(list->model());
            ASSERT_NE(files, nullptr);
            const QModelIndex at = files->index(QString::fromStdString(dir + c.name));
            // the folder is read in the background: the name shows once it is read
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->visualRect(at).isValid(); })) << c.what;
            auto* names = qobject_cast<QStyledItemDelegate*>(list->itemDelegateForIndex(at));
            ASSERT_NE(names, nullptr) << c.what;
            shown = names->displayText(at.data(), QLocale()).toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            QTest::keyClick(edit, Qt::Key_Return);
            if (dialog->isVisible()) dialog->reject();
        });
        const std::optional<ChosenFile> chosen = showOpenDialog("Choose a graph to open", {{"*.zkn", "zkn files"}});
        EXPECT_EQ(shown, c.shown) << c.what;
        ASSERT_TRUE(chosen.has_value()) << c.what;
        EXPECT_EQ(chosen->name, c.name) << c.what;
        EXPECT_EQ(chosen->dir, dir) << c.what;
    }
}
