#include "zorv/block_workers.h"

#include <algorithm>
#include <system_error>

namespace zorv {

namespace {

// Blocks a thread may have done ahead of delivery: enough that no worker
// waits on a slow neighbour, few enough that the lines held stay small.
constexpr std::size_t BLOCKS_AHEAD_PER_THREAD = 4;

void clearLines(BlockLines& out)
{
    out.lines.clear();
    out.names.clear();
    out.error.clear();
}

}  // namespace

BlockWorkers::BlockWorkers(unsigned threads) : threads_(std::max(1u, threads))
{
    if (threads_ == 1) {
        slots_.resize(1);
        return;
    }
    slots_.resize(BLOCKS_AHEAD_PER_THREAD * threads_);
    done_.assign(slots_.size(), 0);
    workers_.reserve(threads_);
    // Fewer threads where the system gives no more (an address-space limit,
    // a thread limit): the work is the same, only slower.
    try {
        for (unsigned i = 0; i < threads_; ++i)
            workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
    if (workers_.empty()) {
        threads_ = 1;
        slots_.resize(1);
    } else {
        threads_ = static_cast<unsigned>(workers_.size());
    }
}

BlockWorkers::~BlockWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    workReady_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void BlockWorkers::run(std::size_t blocks, const Task& task, const Deliver& deliver)
{
    if (workers_.empty()) {
        for (std::size_t b = 0; b < blocks; ++b) {
            clearLines(slots_[0]);
            task(b, slots_[0]);
            deliver(b, slots_[0]);
        }
        return;
    }
    const std::size_t window = slots_.size();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        blocks_ = blocks;
        next_ = delivered_ = 0;
        failure_ = nullptr;
        std::fill(done_.begin(), done_.end(), 0);
    }
    workReady_.notify_all();

    std::unique_lock<std::mutex> lock(mutex_);
    for (std::size_t d = 0; d < blocks && !failure_; ++d) {
        blockDone_.wait(lock, [&] { return done_[d % window] != 0 || failure_; });
        if (failure_)
            break;
        lock.unlock();
        try {
            deliver(d, slots_[d % window]);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            break;
        }
        lock.lock();
        done_[d % window] = 0;
        ++delivered_;
        workReady_.notify_all();
    }
    // No block is claimed any more; the run ends when none is being done.
    next_ = blocks_;
    blockDone_.wait(lock, [&] { return busy_ == 0; });
    task_ = nullptr;
    if (failure_)
        std::rethrow_exception(failure_);
}

void BlockWorkers::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::size_t window = slots_.size();
    for (;;) {
        workReady_.wait(lock, [&] {
            return quit_ || (task_ && !failure_ && next_ < blocks_ && next_ < delivered_ + window);
        });
        if (quit_)
            return;
        const std::size_t b = next_++;
        ++busy_;
        const Task& task = *task_;
        BlockLines& slot = slots_[b % window];
        lock.unlock();
        std::exception_ptr error;
        try {
            clearLines(slot);
            task(b, slot);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --busy_;
        if (error && !failure_)
            failure_ = error;
        done_[b % window] = 1;
        blockDone_.notify_all();
    }
}

}  // namespace zorv
