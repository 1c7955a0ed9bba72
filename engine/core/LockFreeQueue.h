#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>
#include <utility>

// First-in first-out queue for any number of producers and exactly one
// consumer. Values live in blocks of slots: a producer takes the next
// position with one fetch-and-add and writes its slot, so a push allocates
// nothing but a block now and then, and blocks the consumer has finished are
// handed back for reuse. The producer of a block's first slot chains the next
// block; the producer of its last slot makes it the back block, and producers
// that arrive while the block is full wait for that. A block is reused only
// after the consumer has read all its slots, and a producer only touches the
// block of its own unwritten slot and newer ones, so no producer ever
// touches a reused block. An item whose producer took its slot but has not
// written it yet is invisible to the consumer until it is written, and so
// are the items pushed after it.
template <typename T>
class LockFreeQueue
{
public:
    LockFreeQueue() = default;
    ~LockFreeQueue()
    {
        T discarded;
        while (TryPop(discarded))
        {
        }
        // The back block, and the block its first slot's producer chained.
        Release(frontBlock_->next.load(std::memory_order_acquire));
        Release(frontBlock_);
        Release(spare_.load(std::memory_order_acquire));
    }
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Any thread. Always true: a producer that must link a new block while
    // the heap has no memory waits until it has.
    bool Push(T value)
    {
        for (;;)
        {
            const std::uint64_t position = backPosition_.fetch_add(1, std::memory_order_acq_rel);
            const std::uint32_t lap = LapOf(position);
            const auto offset = static_cast<std::uint32_t>(position);
            if (offset >= kSlotsPerBlock)
            {
                WaitForNextLap(lap);
                continue;
            }
            Block* block = BlockOfLap(lap);
            if (offset == 0)
                PrepareNextBlock(block);
            else if (offset + 1 == kSlotsPerBlock)
                OpenNextBlock(block);
            Slot& slot = block->slots[offset];
            new (slot.storage) T(std::move(value));
            slot.stamp.store(StampOf(lap), std::memory_order_release);
            return true;
        }
    }

    // The consumer thread only. The oldest written value, or false when none.
    bool TryPop(T& out)
    {
        Block* block = frontBlock_;
        Slot& slot = block->slots[frontSlot_];
        if (slot.stamp.load(std::memory_order_acquire) != StampOf(block->lap))
            return false;
        T* value = slot.Value();
        out = std::move(*value);
        value->~T();
        if (++frontSlot_ == kSlotsPerBlock)
        {
            // Chained before its last slot was written.
            frontBlock_ = block->next.load(std::memory_order_acquire);
            frontSlot_ = 0;
            block->next.store(nullptr, std::memory_order_relaxed);
            Recycle(block);
        }
        return true;
    }

private:
    static constexpr std::uint32_t kSlotsPerBlock = 64;
    // Two lines: the hardware fetches cache lines in pairs.
    static constexpr std::size_t kLineSpacing = 128;
    // The back position holds the lap (which block) above the offset in it.
    static constexpr unsigned kLapShift = 32;

    struct Slot
    {
        alignas(T) unsigned char storage[sizeof(T)];
        // StampOf(lap) once written in that lap. A stamp from an earlier use
        // of the block never matches, so the consumer writes nothing back
        // into the lines the producers are writing.
        std::atomic<std::uint32_t> stamp{0};

        T* Value() { return std::launder(reinterpret_cast<T*>(storage)); }
    };

    struct Block
    {
        std::atomic<Block*> next{nullptr};
        // Set by the producer that chains the block, before it is published.
        // Laps wrap; the blocks alive at once are far fewer than 2^32.
        std::uint32_t lap = 0;
        Block* previous = nullptr;
        Slot slots[kSlotsPerBlock];
    };

    static std::uint32_t LapOf(std::uint64_t position) { return static_cast<std::uint32_t>(position >> kLapShift); }
    // Never 0, the stamp of a slot not yet written.
    static std::uint32_t StampOf(std::uint32_t lap) { return lap + 1 == 0 ? 1 : lap + 1; }

    static void Pause(int attempt)
    {
        if (attempt < 64)
            __builtin_ia32_pause();
        else
            std::this_thread::yield();
    }

    // Read after taking a position of that lap, the back block is that lap's
    // block or a newer one; every block from the lap's on stays alive while
    // the caller's slot is unwritten.
    Block* BlockOfLap(std::uint32_t lap)
    {
        Block* block = backBlock_.load(std::memory_order_acquire);
        while (block->lap != lap)
            block = block->previous;
        return block;
    }

    void WaitForNextLap(std::uint32_t lap)
    {
        for (int attempt = 0; LapOf(backPosition_.load(std::memory_order_acquire)) == lap; ++attempt)
            Pause(attempt);
    }

    // Called by the holder of the block's first slot, which keeps the block
    // alive until it writes that slot: the next block is chained well before
    // the block fills, so producers that find it full wait only for two
    // stores. Without memory the holder of the last slot tries again.
    void PrepareNextBlock(Block* block)
    {
        if (Block* next = TakeFreshBlock())
            Chain(block, next);
    }

    // Called by the holder of the block's last slot, which keeps the block
    // alive until it writes that slot.
    void OpenNextBlock(Block* block)
    {
        Block* next = block->next.load(std::memory_order_acquire);
        for (int attempt = 0; next == nullptr; ++attempt)
        {
            if (Block* fresh = TakeFreshBlock())
                next = Chain(block, fresh);
            else
                Pause(attempt);
        }
        backBlock_.store(next, std::memory_order_release);
        // Producers that overshot the full block retry from here.
        backPosition_.store(std::uint64_t{next->lap} << kLapShift, std::memory_order_release);
    }

    // The holders of the first and the last slot may both chain a block;
    // the first to do so wins and the other's block goes back. Returns the
    // block chained.
    Block* Chain(Block* block, Block* fresh)
    {
        fresh->lap = block->lap + 1;
        fresh->previous = block;
        Block* none = nullptr;
        if (block->next.compare_exchange_strong(none, fresh, std::memory_order_acq_rel))
            return fresh;
        Recycle(fresh);
        return none;
    }

    // The spare is passed on by exchange only: no compare-exchange on a
    // pointer that may come back, so a reused block cannot be mistaken.
    Block* TakeFreshBlock()
    {
        if (Block* block = spare_.exchange(nullptr, std::memory_order_acquire))
            return block;
        return new (std::nothrow) Block;
    }

    void Recycle(Block* block) { Release(spare_.exchange(block, std::memory_order_acq_rel)); }

    void Release(Block* block)
    {
        if (block != &firstBlock_)
            delete block;
    }

    // The first block lives in the queue: a queue needs no allocation to exist.
    Block firstBlock_;
    alignas(kLineSpacing) std::atomic<std::uint64_t> backPosition_{0};
    // Apart from the position, which every push changes: this changes once a block.
    alignas(kLineSpacing) std::atomic<Block*> backBlock_{&firstBlock_};
    alignas(kLineSpacing) Block* frontBlock_ = &firstBlock_;
    std::uint32_t frontSlot_ = 0;
    alignas(kLineSpacing) std::atomic<Block*> spare_{nullptr};
};
