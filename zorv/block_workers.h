// Blocks of work done on worker threads and handed back in their order:
// the planner searches a night's stars in blocks on every core and writes
// the blocks' lines in catalogue order, so the report is the one a single
// thread writes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorv {

// What a block of stars gives for the report.
struct BlockLines {
    std::string lines;     // the chart lines of its listed stars, in catalogue order
    std::string names;     // its stars' names, each ended by a NUL, when the progress line shows them
    std::string error;     // set when the block could not be searched
};

class BlockWorkers {
public:
    using Task = std::function<void(std::size_t block, BlockLines& out)>;
    using Deliver = std::function<void(std::size_t block, const BlockLines& lines)>;

    // threads 1 does every block on the calling thread.
    explicit BlockWorkers(unsigned threads);
    ~BlockWorkers();
    BlockWorkers(const BlockWorkers&) = delete;
    BlockWorkers& operator=(const BlockWorkers&) = delete;

    unsigned threads() const { return threads_; }

    // Runs task for blocks 0 .. blocks - 1 and deliver for each in that
    // order on the calling thread, at most a few blocks per thread done
    // ahead of delivery (memory stays bounded). An exception from task or
    // deliver stops the run and is thrown here after the workers are idle.
    void run(std::size_t blocks, const Task& task, const Deliver& deliver);

private:
    void work();

    unsigned threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable workReady_, blockDone_;
    // The current run, guarded by mutex_.
    const Task* task_ = nullptr;
    std::size_t blocks_ = 0, next_ = 0, delivered_ = 0, busy_ = 0;
    std::vector<BlockLines> slots_;
    std::vector<char> done_;
    std::exception_ptr failure_;
    bool quit_ = false;
};

}  // namespace zorv
