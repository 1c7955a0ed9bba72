#pragma once

#include <chrono>
#include <cstdint>

namespace d3d9 {

// The vertical retrace of the stand-in's display, which refreshes 60 times
// a second on a clock of its own: a present waits for it as Direct3D 9
// waits for the monitor's.
class RetraceClock {
 public:
  static constexpr std::chrono::nanoseconds kPeriod{16'666'667};

  // The retraces a present of this presentation interval waits for: none
  // for D3DPRESENT_INTERVAL_IMMEDIATE, one for the default.
  static uint32_t RetracesOf(uint32_t presentationInterval);
  // Sleeps until the count-th retrace from now.
  static void Wait(uint32_t count);
};

}  // namespace d3d9
