#pragma once

#include <cstddef>

// Bytes held by a template and what hangs off it.
struct StateMachineMemoryUse
{
    std::size_t templateBytes = 0;
    std::size_t instanceBytes = 0;
    std::size_t groupBytes = 0;
    std::size_t stateBytes = 0;
    // Links with their transitions.
    std::size_t linkBytes = 0;
    std::size_t totalBytes = 0;
};
