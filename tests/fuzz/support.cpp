/*
 * Backs the fuzz targets: inputs become files in one work folder per process, standard output is
 * silenced once, and each input starts from a default state.
 */
#include "tests/fuzz/support.h"

#include "tests/support/temp_dirs.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace zkfuzz {

const std::string& workDir() {
    static const std::string dir = zktest::tempDirRemovedAtExit("zelkorn-fuzz") + "/";
    return dir;
}

std::string writeInput(const std::string& name, std::string_view bytes) {
    const std::string path = workDir() + name;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    // A failed write or close aborts, so a target never runs on a partial file.
    if (!f) std::abort();
    return path;
}

void quietConsole() {
    static const bool done = [] {
        // Flushed first so that output buffered before the redirection still reaches the console.
        std::fflush(stdout);
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd >= 0) ::dup2(fd, STDOUT_FILENO);
        return true;
    }();
    (void)done;
}

zk::SharedState freshState() {
    zk::SharedState s;
    s.PREC = 10;
    s.PODZIAL = 2500;
    s.DELTEMP = 1;
    s.AUTOFORMAT = 1;
    s.MAXLINIA = 1000;
    s.TSTART = -1;
    s.TEND = -1;
    s.FWDLENGTH = 4;
    zk::setInitialState(s);
    return s;
}

} // namespace zkfuzz
