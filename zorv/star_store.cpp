#include "zorv/star_store.h"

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
    held_.push_back(star);
    ++count_;
    if (fd_ < 0 && held_.size() * sizeof(PLANSTAR) > budget_)
        return spill();
    if (fd_ >= 0 && held_.size() >= WRITE_BLOCK_STARS)
        return flush();
    return true;
}

bool StarStore::spill()
{
    fd_ = unnamedTemporaryFile();
    if (fd_ < 0)
        return fail("cannot make a temporary file for the stars", errno);
    if (!flush())
        return false;
    // From now on only a block at a time is held.
    std::vector<PLANSTAR>().swap(held_);
    held_.reserve(WRITE_BLOCK_STARS);
    return true;
}

bool StarStore::flush()
{
    const char* bytes = reinterpret_cast<const char*>(held_.data());
    std::size_t left = held_.size() * sizeof(PLANSTAR);
    while (left > 0) {
        const ssize_t n = ::write(fd_, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("cannot write the stars to a temporary file", n < 0 ? errno : ENOSPC);
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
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
    if (fd_ < 0)
        return held_.data() + first;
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
