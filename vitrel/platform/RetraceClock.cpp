/*
 * Maps a presentation interval to a number of retraces and sleeps until that many have passed,
 * counting periods from the steady clock's epoch so that all callers share the same retrace times.
 */
#include "platform/RetraceClock.h"

#include "platform/D3D9Types.h"

#include <thread>

namespace d3d9 {

uint32_t RetraceClock::RetracesOf(uint32_t presentationInterval) {
  switch (presentationInterval) {
    case D3DPRESENT_INTERVAL_IMMEDIATE:
      return 0;
    case D3DPRESENT_INTERVAL_TWO:
      return 2;
    case D3DPRESENT_INTERVAL_THREE:
      return 3;
    case D3DPRESENT_INTERVAL_FOUR:
      return 4;
    default:
      return 1;
  }
}

void RetraceClock::Wait(uint32_t count) {
  if (count == 0) {
    return;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::duration sinceStart = Clock::now().time_since_epoch();
  // Whole periods so far. At 40 ms two have passed, so a count of 1 sleeps until the third, at
  // about 50 ms, and not for a full period.
  const auto passed = sinceStart / kPeriod;
  std::this_thread::sleep_until(
      Clock::time_point(std::chrono::duration_cast<Clock::duration>(kPeriod * (passed + count))));
}

}  // namespace d3d9
