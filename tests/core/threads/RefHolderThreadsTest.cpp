/*
 * Stresses one shared object's reference count from four threads at once. Each round takes two
 * more references and drops both at the end of its scope, so afterwards the adopted reference
 * alone must remain and the object must still be alive.
 */
#include "core/RefHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Counted : RefCounted
{
    explicit Counted(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    ~Counted() override { destroyed_.fetch_add(1); }
    std::atomic<int>& destroyed_;
};

constexpr int kThreads = 4;
constexpr int kRounds = 20000;
} // namespace

TEST(RefHolderThreadsTest, CopiesAndReleasesOnManyThreadsBalance)
{
    std::atomic<int> destroyed{0};
    const auto shared = RefHolder<Counted>::Adopt(new Counted(destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < kRounds; ++i)
            {
                RefHolder<Counted> copy(shared);
                RefHolder<Counted> other;
                other = copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Above 1 means a lost release, below 1 a lost copy.
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(destroyed.load(), 0);
}
