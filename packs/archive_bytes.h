// Random access to the bytes of an archive, for readers that jump from
// header to header: a file read in place, or bytes already in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class ArchiveBytes {
public:
    virtual ~ArchiveBytes() = default;
    virtual uint64_t size() const = 0;
    // The `n` bytes at `offset` into `out`; false when they are not all
    // there or cannot be read.
    virtual bool read(uint64_t offset, void* out, size_t n) = 0;
};

class MemoryBytes : public ArchiveBytes {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, void* out, size_t n) override;

private:
    std::string_view bytes_;
};

// A pack's file opened for reading, closed with this: a regular file (opened
// without waiting on a named pipe put in its place), else `fd` is -1 and
// `error` says why.
struct PackFile {
    explicit PackFile(const std::string& path);
    ~PackFile();
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    int fd = -1;
    uint64_t size = 0;
    std::string error;
};

// An open file of `size` bytes, read with pread through a small window, so
// that many short reads of headers cost few system calls. The descriptor
// stays the caller's.
class FileBytes : public ArchiveBytes {
public:
    FileBytes(int fd, uint64_t size);
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* out, size_t n) override;

private:
    bool readFile(uint64_t offset, void* out, size_t n) const;

    static constexpr size_t kWindow = 64 * 1024;
    int fd_;
    uint64_t size_;
    std::unique_ptr<char[]> window_;
    uint64_t windowOffset_ = 0;
    size_t windowSize_ = 0;
};

}  // namespace platform
