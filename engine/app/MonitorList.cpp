/*
 * Copies the display records into one function-static vector that FindMonitor then searches.
 * EnumerateMonitors has to run first, and pointers to single monitors go stale once the list is
 * cleared or refilled.
 */
#include "app/MonitorList.h"

#include "dal/DAL_DisplayModes.h"

namespace
{
    std::vector<MonitorInfo>& Monitors()
    {
        static std::vector<MonitorInfo> monitors;
        return monitors;
    }
}

const std::vector<MonitorInfo>* EnumerateMonitors()
{
    std::vector<MonitorInfo>& monitors = Monitors();
    monitors.clear();
    for (const MonitorRecord& record : EnumerateDisplayModes())
    {
        MonitorInfo monitor;
        monitor.displayId = record.displayId;
        monitor.name = record.name;
        monitor.width = record.width;
        monitor.height = record.height;
        monitor.left = record.left;
        monitor.top = record.top;
        monitor.primary = record.primary;
        monitors.push_back(monitor);
    }
    return monitors.empty() ? nullptr : &monitors;
}

const MonitorInfo* FindMonitor(std::int64_t displayId)
{
    const std::vector<MonitorInfo>& monitors = Monitors();
    // Searched from the back, so among entries sharing an id the one enumerated last wins.
    for (auto it = monitors.rbegin(); it != monitors.rend(); ++it)
    {
        if (it->displayId == displayId)
            return &*it;
    }
    return nullptr;
}

void ClearMonitors()
{
    Monitors().clear();
}
