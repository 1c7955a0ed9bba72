#pragma once

#include <cstdint>

// Hands out ids 0, 1, 2, ... Not atomic: each counter belongs to one thread.
class IdCounter
{
public:
    void Reset() { next_ = 0; }
    std::uint32_t Next() { return next_++; }

private:
    std::uint32_t next_ = 0;
};

// The process's counter of gadget and label ids, made on first use; the
// application resets it at start-up and deletes it last in its teardown.
// Main thread only.
IdCounter& GetIdCounter();
void DestroyIdCounter();
