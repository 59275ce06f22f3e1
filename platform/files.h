#pragma once
// The program's files on disk.
//
// Reading: only regular files are opened. A FIFO would block the read for ever and a
// device such as /dev/zero would never end it, so the kind of a file is checked before it
// is opened.
//
// Writing: every file the program writes goes through NewFile. It is written under a new
// temporary name in the target folder and renamed over its name only when it is complete,
// so a symbolic link of that name is replaced and never written through, an earlier file of
// that name stays as it was when the write fails, and a failed write leaves neither a
// partial nor an empty file behind. A path whose file name is empty (it ends in "/") or is
// "." or ".." is refused, saying so. A name that holds a device (such as /dev/null), a FIFO
// or a folder is refused, never replaced, and so is a name that is the trace being read
// (ReadingTrace) or the script being run (RunningScript). Every failure is a zk::WriteError
// that names the file and the system's reason.
//
// A file is committed only once its data is on the disk (fsync before the rename; the
// folder is flushed after it, as far as the file system allows), so a crash of the system
// right after a write leaves the new file whole or the old one. A write past a file size
// limit (ulimit -f) fails as one to a full disk does: from start-up (guardFileWrites) or the
// first file written on, the program ignores SIGXFSZ, so the write returns "File too large"
// instead of ending the process. A run ended by a signal from outside it while a file is
// being written removes the temporary file before it ends (the signal then ends it as it
// would). Those signals are taken from the system: every one from 1 to SIGRTMAX (SIGINT,
// SIGTERM, SIGHUP, SIGPIPE, SIGSTKFLT, the real-time signals, ...) less those that stop or
// continue the process, those ignored by default, the faults of the process itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) and SIGKILL, which cannot be caught; the
// numbers the C library keeps for itself are passed over.
//
// A guarded file is known by its folder, by device and inode, and its name, not by the text
// of a path: the same folder reached by another path (through a link of a folder, a bind
// mount of it, or after it was renamed) is the same folder.
#include "platform/message.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zk {

// Raises zk::Error unless path names a regular file (or a link to one).
void requireRegularFile(const std::string& path);

// Opens a regular file for reading and returns its descriptor (the caller closes it).
// Raises zk::Error with the system's reason when the file is missing, cannot be opened or
// is no regular file; nothing else is opened in a way that could block.
int openRegularFile(const std::string& path);

class NewFile {
public:
    // Creates the temporary file in path's folder; raises zk::WriteError ("Cannot write PATH:
    // reason.", or "Cannot write KIND PATH: reason." when the kind of file is named) when it
    // cannot be created.
    explicit NewFile(std::string path, std::string kind = {});
    // A file that was not committed is removed.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::string& path() const { return path_; }
    // Appends bytes; all of them are written or zk::WriteError is raised.
    void write(std::string_view bytes);
    // Bytes given to write() so far.
    uint64_t written() const { return written_; }

    // For a library that writes the file by its name: the temporary file's name. The
    // library writes it and closes it before commit(); its content is then checked by the
    // check given to commit instead of by the count of write().
    const std::string& tempPath();

    // Makes the file: its data is flushed to the disk, its size is compared with what was
    // written (or, for a file written by its name, check(tempPath, size) is run and may
    // raise zk::Error), it is closed and renamed over the name. Any failure raises
    // zk::WriteError and removes the temporary file; the file of that name stays as it was.
    // A check that runs out of memory raises its std::bad_alloc as it is (the temporary file
    // is removed when the NewFile goes).
    void commit(const std::function<void(const std::string& temp, uint64_t size)>& check = {});

private:
    [[noreturn]] void fail(const Message& why, int err);
    Message name() const;
    std::string path_, kind_, temp_;
    int fd_ = -1;
    int slot_ = -1;   // the temporary file's place in the list a signal removes them by
    uint64_t written_ = 0;
    bool byName_ = false;
    bool done_ = false;
};

// While one lives, the trace at path is being read: a file written meanwhile under the
// name of the trace's file (the trace's own name, or the file a link of that name leads
// to) is refused, naming both, and the trace stays as it was. A link to the trace, or
// another hard link of its file, is only a name: the new file replaces that name and the
// trace stays whole. While no trace is being read, the files of the trace loaded last are
// guarded so.
class ReadingTrace {
public:
    explicit ReadingTrace(const std::string& path);
    ~ReadingTrace();
    ReadingTrace(const ReadingTrace&) = delete;
    ReadingTrace& operator=(const ReadingTrace&) = delete;
    // Another file read as this trace (the node-number copy it goes on with).
    void add(const std::string& path);
    // The trace has been loaded: its files stay guarded after this reading ends, in place of
    // the files of the trace loaded before.
    void keep();
};

// While one lives, the script at path is being run: a file written meanwhile under the name
// of the script's file (its own name, or the file a link of that name leads to) is refused,
// naming both, and the script stays as it was. A link to the script, or another hard link
// of its file, is only a name that the new file replaces.
class RunningScript {
public:
    explicit RunningScript(const std::string& path);
    ~RunningScript();
    RunningScript(const RunningScript&) = delete;
    RunningScript& operator=(const RunningScript&) = delete;
};

// Takes the guards described above (SIGXFSZ ignored, temporary files removed on the signals
// that end the process; a signal ignored when the program started stays ignored) now rather
// than at the first file written, so that the console too gets a failed write past a size
// limit instead of the end of the process. Once; later calls do nothing.
void guardFileWrites();

// The number of files the program set out to write and could not, since it started. A batch
// run that could not write what its script asked for ends with a non-zero status by it.
unsigned long unwrittenFiles();
// Counts a file that could not be written without a NewFile being begun (such as a name
// that cannot be formed).
void countUnwrittenFile();

// The folder `name` of the files that come with the program (its window layouts, its fonts):
// the one next to the executable when it holds the file `probe`, else `sourceFolder`, the
// source tree's folder a build is run from.
std::string ownFilesDir(const std::string& name, const std::string& probe, const std::string& sourceFolder);

} // namespace zk
