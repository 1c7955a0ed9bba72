#pragma once

#include <cstdint>

namespace OpenFileLimit
{
    // Raises the soft limit on open files to the hard limit and returns the
    // limit then in force.
    std::uint64_t RaiseToHardLimit();
}
