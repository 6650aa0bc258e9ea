// Files written whole or not at all. The bytes go to an exclusive new file
// beside the target (created with O_CREAT|O_EXCL under an unpredictable
// name, mode 0666 less the umask), and commit() renames it over the target
// only when everything is written and on disk. Destroyed uncommitted, the new
// file is removed and the target is left as it was, so a full disk, a bad
// input found half-way or an error never costs the user the previous file.
// A target that is a symbolic link is replaced by the rename, never written
// through. After the rename the folder is synced too, so a crash cannot undo
// the rename itself. A large earlier file (64 MB or more of blocks) is freed
// by a short-lived helper process once the new one is in place, so the
// writer does not wait for its blocks to be given back.
//
// A signal that ends the program runs no destructor: a program that may be
// ended so calls removeNewFilesOnEndingSignals() once, and every new file
// not yet committed goes with the signal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

class AtomicFile {
public:
    // Opens the new file now; ok() and error() tell whether that worked.
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False after any failure; nothing further is written then.
    bool ok() const { return fd_ >= 0 && error_.empty(); }
    // "NAME: reason" of the first failure, empty while all is well.
    const std::string& error() const { return error_; }
    const std::string& targetPath() const { return target_; }

    // Writes all the bytes, retrying short writes and interruptions.
    bool write(std::string_view bytes);
    // Starts the disk's writing of the bytes written since the last call
    // (sync_file_range) without waiting for it, so that commit's flush has
    // little left to wait for; a long file written in sections calls it
    // after each.
    void startWriteback();
    // Flushes to disk, closes and renames the new file over the target;
    // a large earlier file is freed after it by a helper (see above).
    bool commit();

private:
    bool fail(const std::string& what, int err);
    void discard();

    std::string target_;
    std::string temporary_;
    int pendingSlot_ = -1;  // where a signal handler finds temporary_, -1 for none
    int fd_ = -1;
    std::uint64_t written_ = 0;        // bytes written so far
    std::uint64_t writebackFrom_ = 0;  // the first byte startWriteback has not yet handed to the disk
    bool committed_ = false;
    std::string error_;
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove every new file not yet
// committed, then end the program as they would have (a signal the program
// was started with ignored stays ignored). A handler installed later that
// hands the signal on to the one before it (the terminal's restore does)
// keeps the removal.
void removeNewFilesOnEndingSignals();
// The removal itself, async-signal-safe: the paths were prepared when the
// files were opened.
void removeNewFilesFromSignal();

// One call for a small file: true when the whole of contents is in place at
// path; otherwise error says why and the old file is untouched.
bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error);

}  // namespace files
