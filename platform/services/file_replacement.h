// A text file rewritten whole, so that it is never seen half-written.
//
// What is written goes to a fresh hidden file beside the target (created
// exclusively, never through a link), which commit() flushes and renames over
// the target. At every moment the target is its previous whole content or its
// new whole content, a link of that name is replaced and never followed, and
// nothing but that fresh file is ever opened for writing.
//
// Every operation answers 0 or the errno of the failure; a failed operation
// has removed the fresh file and left the target as it was.
#pragma once

#include <string>

namespace platform {

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { discard(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts the new content of `name`: empty, or with `keepContent` the
    // target's bytes (none when it is missing). With a `backupName`, commit()
    // keeps an existing target under that name (replacing what had it).
    // A directory of that name, a target that is not a regular file when its
    // content is kept, and a regular file we may not write are refused.
    int open(const std::string& name, bool keepContent, const std::string& backupName);
    int write(const char* data, size_t size);
    // The commit failed while the target was being kept under the backup
    // name (the target is as it was).
    bool backupFailed() const { return backupFailed_; }
    // How commit() treats what was written before the rename.
    enum class Flush {
        Wait,   // on the disk first: the new content survives a crash
        Start,  // on its way to the disk; a crash soon after may lose it
    };
    int commit(Flush flush = Flush::Wait);
    // What is written so far set on its way to the disk now, without
    // waiting, so that a commit with Flush::Start (or a rename the file
    // system flushes for) finds little left to send.
    void startWriteback();
    // Drops what was written; the target stays as it was.
    void discard();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fail(int error);
    int putInPlace();

    int fd_ = -1;
    std::string name_, temporary_, backup_;
    bool backupFailed_ = false;
};

}  // namespace platform
