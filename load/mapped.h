#pragma once
// A file mapped into memory for reading. An empty file maps to an empty range.
#include <cstddef>
#include <string>

namespace zk {

class MappedFile {
public:
    // Maps the file; raises zk::Error naming the file when it cannot be opened or read.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const char* begin() const { return data_; }
    const char* end() const { return data_ + size_; }
    size_t size() const { return size_; }
private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
};

} // namespace zk
