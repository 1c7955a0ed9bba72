/*
 * Keeps one counter behind a function-local static; calling GetIdCounter after DestroyIdCounter
 * makes a new one that starts at 0 again.
 */
#include "core/IdCounter.h"

#include <memory>

namespace
{
    std::unique_ptr<IdCounter>& IdCounterHolder()
    {
        static std::unique_ptr<IdCounter> counter;
        return counter;
    }
}

IdCounter& GetIdCounter()
{
    std::unique_ptr<IdCounter>& counter = IdCounterHolder();
    if (!counter)
        counter = std::make_unique<IdCounter>();
    return *counter;
}

void DestroyIdCounter()
{
    IdCounterHolder().reset();
}
