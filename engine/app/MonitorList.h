#pragma once

#include "app/MonitorInfo.h"

#include <cstdint>
#include <vector>

// The process-wide monitor list. Windows keep pointers into it, so it is
// refilled only at start-up and emptied only at shutdown.

// Refills the list from the displays; null when there is none.
const std::vector<MonitorInfo>* EnumerateMonitors();
// The last monitor with that id, or null.
const MonitorInfo* FindMonitor(std::int64_t displayId);
void ClearMonitors();
