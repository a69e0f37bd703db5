// The thread the output side runs on: work in order, a bounded queue, a failure that reaches
// the caller, and a stop that drops what waits.
#include "engine/MediaError.h"
#include "pipeline/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, DoesTheWorkInOrderAndFlushWaitsForAllOfIt)
{
    std::vector<int> done;
    WorkerThread worker(2, 4);
    for (int i = 0; i < 100; ++i)
        worker.Put([&done, i] { done.push_back(i); }, i % 3 == 0 ? 1 : 0);
    worker.Flush();
    ASSERT_EQ(done.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(done[i], i);
}

// A caller faster than the work waits: what is held never passes the bound (a heavier piece
// goes alone).
TEST(WorkerThread, HoldsNoMoreThanItsBound)
{
    std::atomic<int> held{0};
    std::atomic<int> most{0};
    WorkerThread worker(2, 16);
    const auto hold = [&](int iWeight) {
        held += iWeight;
        most = std::max(most.load(), held.load());
        worker.Put(
            [&held, iWeight] {
                std::this_thread::sleep_for(1ms);
                held -= iWeight;
            },
            iWeight);
    };
    for (int i = 0; i < 30; ++i)
        hold(1);
    hold(5);
    worker.Flush();
    // The count is raised before Put waits: one more than the queue holds.
    EXPECT_LE(most.load(), 2 + 5);
    EXPECT_EQ(held.load(), 0);
}

// The first failure reaches the caller, at its next Put or at Flush, and nothing after it is done.
TEST(WorkerThread, AFailureReachesTheCallerAndStopsTheWork)
{
    std::atomic<int> after{0};
    WorkerThread worker(1, 4);
    worker.Put([] { throw MediaError("Can't write video frame.", -28, "out.3gp"); });
    bool bThrown = false;
    for (int i = 0; i < 1000 && !bThrown; ++i) {
        try {
            worker.Put([&after] { ++after; });
        } catch (const MediaError& error) {
            bThrown = true;
            EXPECT_STREQ(error.what(), "Can't write video frame.");
            EXPECT_EQ(error.File(), "out.3gp");
        }
    }
    EXPECT_TRUE(bThrown);
    EXPECT_THROW(worker.Flush(), MediaError);
    EXPECT_EQ(after.load(), 0);
}

// Stopped with work waiting (a cancel, a failed step): the piece under way ends, the rest is
// dropped.
TEST(WorkerThread, StoppingDropsWhatWaits)
{
    std::atomic<int> done{0};
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto pWorker = std::make_unique<WorkerThread>(1, 8);
    pWorker->Put([&done, &started, released] {
        started.set_value();
        released.wait();
        ++done;
    });
    for (int i = 0; i < 5; ++i)
        pWorker->Put([&done] { ++done; });
    started.get_future().wait();
    // Released well after the stop is asked for, while the worker waits for the first piece.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(200ms);
        release.set_value();
    });
    pWorker.reset();
    releaser.join();
    EXPECT_EQ(done.load(), 1);
}

} // namespace
