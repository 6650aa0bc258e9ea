#include "files/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files {

namespace {

// The umask can only be read by setting it; the value is put back at once.
mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// ---- new files not yet committed, for a signal handler: plain data ----
// A path is copied into a free slot before the slot is marked in use, and
// the mark is cleared before the slot is used again; the handler reads only
// marked slots and takes no lock. Threads share the slots under the mutex.
constexpr int PENDING_SLOTS = 16;  // more files open at once are removed by their destructors only
constexpr std::size_t PENDING_PATH_BYTES = 4096;
struct PendingFile {
    volatile std::sig_atomic_t inUse = 0;
    char path[PENDING_PATH_BYTES] = {};
};
PendingFile pending[PENDING_SLOTS];
std::mutex pendingLock;

int notePending(const std::string& path)
{
    if (path.size() >= PENDING_PATH_BYTES)
        return -1;
    const std::lock_guard<std::mutex> hold(pendingLock);
    for (int i = 0; i < PENDING_SLOTS; ++i)
        if (!pending[i].inUse) {
            std::memcpy(pending[i].path, path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            pending[i].inUse = 1;
            return i;
        }
    return -1;
}

void forgetPending(int& slot)
{
    if (slot < 0)
        return;
    const std::lock_guard<std::mutex> hold(pendingLock);
    pending[slot].inUse = 0;
    slot = -1;
}

void onEndingSignal(int sig)
{
    removeNewFilesFromSignal();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// Syncs the folder that holds path, so a rename in it survives a crash.
// False with errno set when the system reports a failure; a file system
// that cannot sync a folder (EINVAL) has nothing more to give.
bool syncFolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

// An earlier file whose blocks hold at least this many bytes is freed after
// the rename by a helper process. The rename that takes a file's last name
// frees its blocks before it returns: about 0.4 s for a 1 GB report on ext4,
// a time the writer has no reason to wait for.
constexpr std::uint64_t FREED_AFTER_BYTES = 64 << 20;

// A descriptor that keeps the file at path in being when the rename takes
// its name, if it is a large plain file with that one name; -1 otherwise.
// O_PATH needs no permission to read it.
int holdLargeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        static_cast<std::uint64_t>(st.st_blocks) * 512 >= FREED_AFTER_BYTES)
        return fd;
    ::close(fd);
    return -1;
}

// Hands the last descriptor of a file that no longer has a name to a
// process of its own, which closes it, and so frees the blocks, after this
// program has gone on. The helper is a grandchild (nothing to reap), in a
// session of its own with every signal blocked (the terminal's Ctrl-C is not
// for it), holding none of this program's other descriptors (a pipe reading
// this program's output ends with it); it closes only when every other copy
// of the descriptor is closed, told by the end of a pipe. Without a pipe or
// a process the file is freed here, as the rename would have.
void freeLater(int held)
{
    int gate[2];
    if (::pipe2(gate, O_CLOEXEC) != 0) {
        ::close(held);
        return;
    }
    // Blocked before the fork, so no handler of this program's (one that
    // removes its new files, say) can ever run in the helper.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here: other threads may have held locks.
        if (::fork() == 0) {
            ::setsid();
            ::close(gate[1]);
            unsigned from = 0;
            for (const int kept : {std::min(held, gate[0]), std::max(held, gate[0])}) {
                if (static_cast<unsigned>(kept) > from)
                    ::close_range(from, static_cast<unsigned>(kept) - 1, 0);
                from = static_cast<unsigned>(kept) + 1;
            }
            ::close_range(from, ~0u, 0);
            char byte;
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(::close(held) == 0 ? 0 : 1);
        }
        ::_exit(0);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(held);  // before the gate, so the helper's copy is the last
    ::close(gate[0]);
    ::close(gate[1]);
    if (child > 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
}

}  // namespace

void removeNewFilesFromSignal()
{
    const int savedErrno = errno;
    for (PendingFile& f : pending)
        if (f.inUse)
            ::unlink(f.path);
    errno = savedErrno;
}

void removeNewFilesOnEndingSignals()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onEndingSignal;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction before {};
        sigaction(sig, nullptr, &before);
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &action, nullptr);
    }
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath))
{
    // mkstemp gives O_CREAT|O_EXCL and a name nobody can guess in advance;
    // the same folder keeps the final rename on one file system.
    const auto slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        fail(target_, errno);
        return;
    }
    temporary_ = pattern;
    pendingSlot_ = notePending(temporary_);
    // mkstemp makes 0600; a written file gets the mode any other new file would.
    if (::fchmod(fd_, 0666 & ~currentUmask()) != 0)
        fail(target_, errno);
}

AtomicFile::~AtomicFile()
{
    if (!committed_)
        discard();
}

bool AtomicFile::fail(const std::string& what, int err)
{
    if (error_.empty())
        error_ = what + ": " + std::strerror(err);
    return false;
}

void AtomicFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    forgetPending(pendingSlot_);
}

bool AtomicFile::write(std::string_view bytes)
{
    if (!ok())
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(target_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        written_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

void AtomicFile::startWriteback()
{
    if (!ok() || written_ == writebackFrom_)
        return;
    // Only a hint: a file system without it (EINVAL, ENOSYS) loses nothing,
    // and commit's fsync reports any real failure.
    ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(written_ - writebackFrom_),
                      SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = written_;
}

bool AtomicFile::commit()
{
    if (!ok())
        return false;
    if (::fsync(fd_) != 0)
        return fail(target_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(target_, errno);
        discard();
        return false;
    }
    const int earlier = holdLargeFile(target_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(target_, errno);
        if (earlier >= 0)
            ::close(earlier);
        discard();
        return false;
    }
    temporary_.clear();
    forgetPending(pendingSlot_);
    committed_ = true;
    // The new file is in place; a failed sync of its folder is still told,
    // since after a crash the old file could come back. The earlier file is
    // freed after the sync, which would otherwise wait for the freeing.
    const bool synced = syncFolderOf(target_);
    const int syncError = errno;
    if (earlier >= 0)
        freeLater(earlier);
    if (!synced)
        return fail(target_, syncError);
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error)
{
    AtomicFile file(path);
    if (file.write(contents) && file.commit())
        return true;
    error = file.error();
    return false;
}

}  // namespace files
