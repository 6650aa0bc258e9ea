/*
 * Runs BlockWorkers with one and several threads and checks what its caller relies on: delivery in
 * block order, an exception from either callback reaching the caller of run, and one object
 * serving run after run, even after a failure. Both tests use slowerEarly as the task, whose
 * uneven sleeps make blocks finish out of order.
 */
#include "zorv/block_workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Blocks that take longer the lower their number, so later ones finish
// first on several threads.
void slowerEarly(std::size_t block, zorv::BlockLines& out)
{
    // Blocks 0, 7, 14 and so on sleep at least 50 * 20 = 1000 microseconds, the others 50, so with
    // several threads blocks 1 to 6 can be done while block 0 still runs.
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (block % 7 == 0 ? 20 : 1)));
    out.lines = "block " + std::to_string(block);
}

TEST(BlockWorkers, DeliveredInOrderWhateverTheThreads)
{
    for (const unsigned threads : {1u, 3u, 8u}) {
        zorv::BlockWorkers workers(threads);
        for (int run = 0; run < 3; ++run) {  // the workers serve one run after another
            std::vector<std::string> got;
            workers.run(100, slowerEarly, [&](std::size_t block, const zorv::BlockLines& lines) {
                // The number of blocks received so far is the number of the next one due. No lock
                // is needed, since deliver runs on the calling thread.
                EXPECT_EQ(block, got.size());
                got.push_back(lines.lines);
            });
            ASSERT_EQ(got.size(), 100u) << threads << " threads";
            for (std::size_t b = 0; b < got.size(); ++b)
                EXPECT_EQ(got[b], "block " + std::to_string(b)) << threads << " threads";
        }
    }
}

TEST(BlockWorkers, AFailureStopsTheRunAndIsThrownToTheCaller)
{
    for (const unsigned threads : {1u, 4u}) {
        zorv::BlockWorkers workers(threads);
        std::size_t delivered = 0;
        const auto failAt37 = [](std::size_t block, zorv::BlockLines& out) {
            if (block == 37)
                throw std::runtime_error("block 37 failed");
            slowerEarly(block, out);
        };
        EXPECT_THROW(workers.run(100, failAt37, [&](std::size_t, const zorv::BlockLines&) { ++delivered; }),
                     std::runtime_error);
        // Blocks 0 to 36 are the 37 that may come before the failure; fewer is accepted too.
        EXPECT_LE(delivered, 37u) << threads << " threads: a block after the failed one was delivered";
        // A failing delivery stops it too, and the workers serve the next run.
        delivered = 0;
        EXPECT_THROW(workers.run(100, slowerEarly,
                                 [&](std::size_t block, const zorv::BlockLines&) {
                                     // Thrown before the count goes up, so exactly blocks 0 to 4
                                     // are counted.
                                     if (block == 5)
                                         throw std::runtime_error("no room");
                                     ++delivered;
                                 }),
                     std::runtime_error);
        EXPECT_EQ(delivered, 5u);
        delivered = 0;
        workers.run(10, slowerEarly, [&](std::size_t, const zorv::BlockLines&) { ++delivered; });
        EXPECT_EQ(delivered, 10u);
    }
}

}  // namespace
