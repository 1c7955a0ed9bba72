#pragma once

#include <cstdint>
#include <functional>

class Block;

// The loop of the For and Foreach blocks over pins 1 (index, set before each
// pass), 2 (break, ends the loop when not 0), 3 (skip, leaves the pass out
// when not 0) and 4 (the body). The bound is read before the first pass and
// again after each, so a body may move it; nothing runs for a bound below 1.
void RunCountedBlockLoop(Block& loop, const std::function<std::int64_t()>& bound);
