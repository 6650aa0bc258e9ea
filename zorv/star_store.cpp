#include "zorv/star_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

namespace zorv {

namespace {

static_assert(std::is_trivially_copyable_v<PLANSTAR>, "stars are written to the file byte for byte");

// Stars written to the file at a time.
constexpr std::size_t WRITE_BLOCK_STARS = 4096;

// An unnamed file in the temporary folder ($TMPDIR, else /tmp), removed
// when closed; -1 with errno set when none can be made.
int unnamedTemporaryFile()
{
    const char* tmpdir = std::getenv("TMPDIR");
    const std::filesystem::path folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT))
        return fd;
    // A file system without unnamed files: a new name, removed at once.
    std::string name = (folder / "zorv-stars-XXXXXX").string();
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

}  // namespace

StarStore::StarStore(std::size_t memoryBudget_bytes) : budget_(memoryBudget_bytes) {}

StarStore::~StarStore()
{
    clear();
}

void StarStore::clear()
{
    runs_.clear();
    runs_.shrink_to_fit();
    runEnds_.clear();
    held_.clear();
    held_.shrink_to_fit();
    count_ = 0;
    error_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool StarStore::fail(const std::string& what, int err)
{
    if (error_.empty())
        error_ = what + ": " + std::strerror(err);
    return false;
}

bool StarStore::add(const PLANSTAR& star)
{
    if (!error_.empty())
        return false;
    ++count_;
    if (fd_ >= 0) {
        held_.push_back(star);
        return held_.size() < WRITE_BLOCK_STARS || flush();
    }
    if (runs_.empty()) {
        runs_.emplace_back();
        runEnds_.push_back(0);
    }
    runs_.back().push_back(star);
    ++runEnds_.back();
    return !overBudget() || spill();
}

bool StarStore::add(std::vector<PLANSTAR>&& stars)
{
    if (!error_.empty())
        return false;
    if (stars.empty())
        return true;
    count_ += stars.size();
    if (fd_ >= 0) {
        // In their order: the stars held back first.
        const bool written = flush() && writeAll(stars);
        std::vector<PLANSTAR>().swap(stars);
        return written;
    }
    runs_.push_back(std::move(stars));
    runEnds_.push_back(count_);
    return !overBudget() || spill();
}

bool StarStore::spill()
{
    fd_ = unnamedTemporaryFile();
    if (fd_ < 0)
        return fail("cannot make a temporary file for the stars", errno);
    for (std::vector<PLANSTAR>& run : runs_) {
        if (!writeAll(run))
            return false;
        std::vector<PLANSTAR>().swap(run);
    }
    std::vector<std::vector<PLANSTAR>>().swap(runs_);
    std::vector<std::size_t>().swap(runEnds_);
    // From now on only a block at a time is held.
    held_.reserve(WRITE_BLOCK_STARS);
    return true;
}

bool StarStore::writeAll(const std::vector<PLANSTAR>& stars)
{
    const char* bytes = reinterpret_cast<const char*>(stars.data());
    std::size_t left = stars.size() * sizeof(PLANSTAR);
    while (left > 0) {
        const ssize_t n = ::write(fd_, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("cannot write the stars to a temporary file", n < 0 ? errno : ENOSPC);
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool StarStore::flush()
{
    if (!writeAll(held_))
        return false;
    held_.clear();
    return true;
}

bool StarStore::finish()
{
    if (!error_.empty())
        return false;
    if (fd_ >= 0) {
        if (!flush())
            return false;
        held_.shrink_to_fit();
    }
    return true;
}

const PLANSTAR* StarStore::stars(std::size_t first, std::size_t count, std::vector<PLANSTAR>& buffer,
                                 std::string& why) const
{
    if (fd_ < 0) {
        // The run that holds the first star; a block that reaches into the
        // runs after it is copied out whole.
        std::size_t run = static_cast<std::size_t>(std::upper_bound(runEnds_.begin(), runEnds_.end(), first) - runEnds_.begin());
        std::size_t runStart = run == 0 ? 0 : runEnds_[run - 1];
        if (first + count <= runEnds_[run])
            return runs_[run].data() + (first - runStart);
        buffer.resize(count);
        for (std::size_t done = 0; done < count; ++run, runStart = runEnds_[run - 1]) {
            const std::size_t from = first + done - runStart;
            const std::size_t n = std::min(count - done, runs_[run].size() - from);
            std::copy_n(runs_[run].data() + from, n, buffer.data() + done);
            done += n;
        }
        return buffer.data();
    }
    buffer.resize(count);
    char* bytes = reinterpret_cast<char*>(buffer.data());
    std::size_t left = count * sizeof(PLANSTAR);
    off_t offset = static_cast<off_t>(first * sizeof(PLANSTAR));
    while (left > 0) {
        const ssize_t n = ::pread(fd_, bytes, left, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = std::string("cannot read the stars back from their temporary file: ") +
                  (n < 0 ? std::strerror(errno) : "it is shorter than written");
            return nullptr;
        }
        bytes += n;
        offset += n;
        left -= static_cast<std::size_t>(n);
    }
    return buffer.data();
}

}  // namespace zorv
