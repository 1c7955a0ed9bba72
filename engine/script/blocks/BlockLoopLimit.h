#pragma once

#include <cstdint>

class Block;

// The passes a While, For or Foreach block makes in one run before it gives
// up, so that a graph whose loop never ends cannot hang the thread that runs
// it. Main thread only.
std::int64_t GetBlockLoopLimit();
// Values below 1 count as 1.
void SetBlockLoopLimit(std::int64_t passes);
// Whether the loop may make one more pass after passes ones; when not, a
// diagnostic line names the block.
bool BlockLoopMayPass(const Block& loop, std::int64_t passes);
