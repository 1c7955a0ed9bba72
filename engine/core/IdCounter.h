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
