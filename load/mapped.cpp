/*
 * Maps a regular file read-only into memory for the lifetime of a MappedFile: the constructor
 * opens and checks the file, maps it, then closes the descriptor, and the destructor unmaps only
 * what was mapped.
 */
#include "load/mapped.h"

#include "platform/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

MappedFile::MappedFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error("Cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    // A file that is not regular, such as a directory or pipe, is refused; the descriptor is
    // closed before throwing.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error("Cannot read " + path + ": not a regular file");
    }
    size_ = static_cast<size_t>(st.st_size);
    // mmap refuses a zero length, so an empty file is never mapped.
    if (size_ > 0) {
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            // errno is saved first because close may overwrite it.
            int e = errno;
            ::close(fd);
            throw Error("Cannot read " + path + ": " + std::strerror(e));
        }
        ::madvise(p, size_, MADV_WILLNEED);
        data_ = static_cast<const char*>(p);
        mapped_ = true;
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (mapped_) ::munmap(const_cast<char*>(data_), size_);
}

} // namespace zk
