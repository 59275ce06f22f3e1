// The program's files: a new file replaces its name only when complete (a link is replaced,
// never written through; a failure leaves the old file and nothing else), and the line
// reader reads only regular files, with a cap on the length of a line.
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/error_of.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace zk;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}


} // namespace

TEST(NewFile, ReplacesALinkInsteadOfWritingThroughIt) {
    const std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "trace.tr", "precious\n");
    ASSERT_EQ(::symlink("trace.tr", (dir + "out.zkn").c_str()), 0);
    NewFile f(dir + "out.zkn");
    f.write("new ");
    f.write("text\n");
    f.commit();
    EXPECT_EQ(zktest::readFile(dir + "trace.tr"), "precious\n");
    EXPECT_FALSE(fs::is_symlink(dir + "out.zkn"));
    EXPECT_EQ(zktest::readFile(dir + "out.zkn"), "new text\n");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"out.zkn", "trace.tr"}));
    // the permissions of any new file under the umask, not the temporary file's 0600
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir + "out.zkn").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(NewFile, AFailureLeavesTheOldFileAndNothingElse) {
    const std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "old.zkn", "old\n");
    const unsigned long before = unwrittenFiles();
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string error;
    };
    fs::create_directory(dir + "a folder");
    const Case cases[] = {
        {.what = "a folder that does not exist",
         .run = [&] { NewFile f(dir + "gone/x.zkn"); },
         .error = "Cannot write " + dir + "gone/x.zkn: No such file or directory."},
        {.what = "a folder in the way of the name",
         .run = [&] { NewFile f(dir + "a folder", "the graph file"); f.write("x"); f.commit(); },
         .error = "Cannot write the graph file " + dir + "a folder: Is a directory."},
        {.what = "an empty file name: the path ends in its folder's /",
         .run = [&] { NewFile f(dir); },
         .error = "Cannot write " + dir + ": the file name is empty."},
        {.what = "a file name that is the folder itself",
         .run = [&] { NewFile f(dir + "."); },
         .error = "Cannot write " + dir + ".: the file name \".\" names a folder."},
        {.what = "a file name that is the folder above",
         .run = [&] { NewFile f(dir + "a folder/..", "the graph file"); },
         .error = "Cannot write the graph file " + dir + "a folder/..: the file name \"..\" names a folder."},
        {.what = "the writer stops half-way (its own error)",
         .run = [&] { NewFile f(dir + "old.zkn"); f.write("half"); throw Error("stopped"); },
         .error = "stopped"},
        {.what = "a library's file that fails its check",
         .run = [&] {
             NewFile f(dir + "old.zkn");
             zktest::writeFile(f.tempPath(), "short");
             f.commit([](const std::string&, uint64_t size) {
                 if (size != 10) throw Error(message("the file holds {} of its 10 bytes.", size));
             });
         },
         .error = "Cannot write " + dir + "old.zkn: the file holds 5 of its 10 bytes."},
        {.what = "a library's file whose check runs out of memory: no fault of the file, the caller says for what",
         .run = [&] {
             try {
                 NewFile f(dir + "old.zkn");
                 zktest::writeFile(f.tempPath(), "whole file");
                 f.commit([](const std::string&, uint64_t) { throw std::bad_alloc(); });
             } catch (const std::bad_alloc&) {
                 throw Error("std::bad_alloc reached the caller");
             }
         },
         .error = "std::bad_alloc reached the caller"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zktest::errorOf(c.run), c.error) << c.what;
        EXPECT_EQ(zktest::readFile(dir + "old.zkn"), "old\n") << c.what;
        EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"a folder", "old.zkn"})) << c.what;
    }
    EXPECT_EQ(unwrittenFiles(), before + 8);
}

TEST(NewFile, ANameHoldingAFifoOrADeviceIsNotReplaced) {
    const std::string dir = zktest::makeTempDir() + "/";
    ASSERT_EQ(::mkfifo((dir + "fifo.zkn").c_str(), 0600), 0);
    EXPECT_EQ(zktest::errorOf([&] { NewFile f(dir + "fifo.zkn"); f.write("x"); f.commit(); }),
              "Cannot write " + dir + "fifo.zkn: not a regular file.");
    EXPECT_TRUE(fs::is_fifo(dir + "fifo.zkn"));
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"fifo.zkn"}));
}

// A name that is the trace's file (its own name, or the file a link of its name leads to)
// is refused while the trace is read, before anything is written and again before the
// rename; a link to the trace or another hard link of its file is a name only, replaced
// while the trace stays whole.
TEST(NewFile, ATraceBeingReadIsNeverReplaced) {
    const std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "real.tr", "trace\n");
    ASSERT_EQ(::symlink("real.tr", (dir + "t.tr").c_str()), 0);         // the trace opened through a link
    ASSERT_EQ(::link((dir + "real.tr").c_str(), (dir + "hard.tr").c_str()), 0);
    ASSERT_EQ(::symlink("real.tr", (dir + "out.zkn").c_str()), 0);      // an output named as a link to it
    auto write = [&](const std::string& name) {
        NewFile f(dir + name);
        f.write("new\n");
        f.commit();
    };
    auto refused = [&](const std::string& name, const std::string& trace) {
        return "Cannot write " + dir + name + ": it is the same file as the trace " + dir + trace +
               ", which is being read; the trace is left as it is.";
    };
    struct Case {
        const char* what;
        std::string name;
        bool written;
    };
    const Case cases[] = {
        {.what = "the file the trace's link leads to", .name = "real.tr", .written = false},
        {.what = "the trace's own name", .name = "t.tr", .written = false},
        {.what = "a link to the trace: the link is replaced", .name = "out.zkn", .written = true},
        {.what = "another hard link of the trace's file: that name is replaced", .name = "hard.tr", .written = true},
        {.what = "another name", .name = "other.zkn", .written = true},
    };
    NewFile early(dir + "real.tr");   // begun before the trace was read
    early.write("new\n");
    {
        const ReadingTrace reading(dir + "t.tr");
        for (const Case& c : cases) {
            EXPECT_EQ(zktest::errorOf([&] { write(c.name); }), c.written ? "" : refused(c.name, "t.tr")) << c.what;
            EXPECT_EQ(zktest::readFile(dir + "real.tr"), "trace\n") << c.what;
            EXPECT_TRUE(fs::is_symlink(dir + "t.tr")) << c.what;
        }
        EXPECT_EQ(zktest::errorOf([&] { early.commit(); }), refused("real.tr", "t.tr"));
        EXPECT_EQ(zktest::readFile(dir + "real.tr"), "trace\n");
    }
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"hard.tr", "other.zkn", "out.zkn", "real.tr", "t.tr"}));
    // a reading that ended without a load leaves nothing guarded; a kept one stays guarded
    // until the next trace is kept, and a load guards its own trace only
    zktest::writeFile(dir + "second.tr", "second\n");
    {
        ReadingTrace reading(dir + "t.tr");
        reading.keep();
    }
    EXPECT_EQ(zktest::errorOf([&] { write("real.tr"); }), refused("real.tr", "t.tr"));
    {
        ReadingTrace reading(dir + "second.tr");
        EXPECT_EQ(zktest::errorOf([&] { write("real.tr"); }), "");
        reading.keep();
    }
    EXPECT_EQ(zktest::errorOf([&] { write("second.tr"); }), refused("second.tr", "second.tr"));
    {
        ReadingTrace none(dir + "nothing.tr");   // no such file: nothing to guard
        none.keep();
    }
    EXPECT_EQ(zktest::errorOf([&] { write("second.tr"); }), "");
}

// The script being run is guarded as the trace is, beside it, and only while it runs.
TEST(NewFile, AScriptBeingRunIsNeverReplaced) {
    const std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "real.zks", "script\n");
    zktest::writeFile(dir + "t.tr", "trace\n");
    ASSERT_EQ(::symlink("real.zks", (dir + "run.zks").c_str()), 0);   // the script run through a link
    auto write = [&](const std::string& name) {
        NewFile f(dir + name);
        f.write("new\n");
        f.commit();
    };
    const std::string script = ", which is being run; the script is left as it is.";
    {
        const ReadingTrace reading(dir + "t.tr");
        const RunningScript running(dir + "run.zks");
        EXPECT_EQ(zktest::errorOf([&] { write("real.zks"); }),
                  "Cannot write " + dir + "real.zks: it is the same file as the script " + dir + "run.zks" + script);
        EXPECT_EQ(zktest::errorOf([&] { write("run.zks"); }),
                  "Cannot write " + dir + "run.zks: it is the same file as the script " + dir + "run.zks" + script);
        EXPECT_EQ(zktest::errorOf([&] { write("t.tr"); }),
                  "Cannot write " + dir + "t.tr: it is the same file as the trace " + dir +
                      "t.tr, which is being read; the trace is left as it is.");
    }
    EXPECT_EQ(zktest::readFile(dir + "real.zks"), "script\n");
    EXPECT_EQ(zktest::errorOf([&] { write("real.zks"); }), "");   // the run has ended
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"real.zks", "run.zks", "t.tr"}));
}

// A guarded file is known by its folder (its device and inode) and its name, not by the text
// of a path: the same folder reached by another path is the same folder, while another folder
// holding a file of the same name, or another hard link of the file, is not the guarded file.
TEST(NewFile, AGuardedFileIsKnownByItsFolderAndNameWhateverThePath) {
    const std::string dir = zktest::makeTempDir() + "/";
    struct Gone {
        std::string dir;
        ~Gone() { fs::remove_all(dir); }
    } gone{dir};
    fs::create_directory(dir + "a");
    fs::create_directory(dir + "other");
    zktest::writeFile(dir + "a/t.tr", "trace\n");
    ASSERT_EQ(::link((dir + "a/t.tr").c_str(), (dir + "other/hard.tr").c_str()), 0);
    auto write = [&](const std::string& name) {
        NewFile f(dir + name);
        f.write("new\n");
        f.commit();
    };
    const ReadingTrace reading(dir + "a/t.tr");
    // the folder renamed while the trace is read: its new path is the same folder
    ASSERT_EQ(::rename((dir + "a").c_str(), (dir + "moved").c_str()), 0);
    ASSERT_EQ(::symlink("moved", (dir + "via").c_str()), 0);   // and a link of it
    const std::string refused =
        ": it is the same file as the trace " + dir + "a/t.tr, which is being read; the trace is left as it is.";
    struct Case {
        const char* what;
        std::string name;
        bool written;
    };
    const Case cases[] = {
        {.what = "the trace's folder under its new name", .name = "moved/t.tr", .written = false},
        {.what = "the trace's folder through a link of it", .name = "via/t.tr", .written = false},
        {.what = "the same name in another folder", .name = "other/t.tr", .written = true},
        {.what = "another hard link of the trace's file, in another folder", .name = "other/hard.tr", .written = true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zktest::errorOf([&] { write(c.name); }), c.written ? "" : "Cannot write " + dir + c.name + refused)
            << c.what;
        EXPECT_EQ(zktest::readFile(dir + "moved/t.tr"), "trace\n") << c.what;
    }
}

TEST(LineReader, OnlyRegularFilesAreRead) {
    const std::string dir = zktest::makeTempDir() + "/";
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "zero").c_str()), 0);
    fs::create_directory(dir + "folder");
    // none of them is opened in a way that could wait: a FIFO without a writer would block
    for (const char* name : {"fifo", "zero", "folder"})
        EXPECT_EQ(zktest::errorOf([&] { LineReader r(dir + name); }), "Cannot read " + dir + name + ": not a regular file")
            << name;
    EXPECT_EQ(zktest::errorOf([&] { LineReader r(dir + "none"); }), "Cannot open " + dir + "none: No such file or directory.");
}

TEST(LineReader, ALineLongerThanTheCapIsAnErrorNamingItsLine) {
    const std::string dir = zktest::makeTempDir() + "/";
    const size_t cap = LineReader::kMaxLineBytes;
    {
        std::ofstream out(dir + "long.txt", std::ios::binary);
        out << "first\n" << std::string(cap - 1, 'x') << "\n" << std::string(cap, 'y') << "z\n";
    }
    LineReader r(dir + "long.txt");
    EXPECT_EQ(r.next(), "first\n");
    std::optional<std::string> atCap = r.next();   // exactly the cap, its line feed included
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->size(), cap);
    EXPECT_EQ(zktest::errorOf([&] { r.next(); }), dir + "long.txt, line 3: the line is longer than " + std::to_string(cap) +
                                              " bytes, the most a line may hold.");
}
