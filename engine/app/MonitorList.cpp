#include "app/MonitorList.h"

#include <SDL.h>

#include <string>

namespace
{
    std::vector<MonitorInfo>& Monitors()
    {
        static std::vector<MonitorInfo> monitors;
        return monitors;
    }

    // Adapter 0; each SDL display is one of its outputs.
    void CopyDisplayList(std::vector<MonitorInfo>& monitors)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        const char* driver = SDL_GetCurrentVideoDriver();
        const int displayCount = SDL_GetNumVideoDisplays();
        for (int display = 0; display < displayCount; ++display)
        {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(display, &bounds) != 0)
                continue;
            const char* displayName = SDL_GetDisplayName(display);
            std::string name = "#1 - ";
            name += driver ? driver : "";
            name += " - ";
            name += displayName ? displayName : "";

            MonitorInfo monitor;
            monitor.displayId = static_cast<std::int64_t>(display) << 16;
            monitor.name.AssignCString(name.c_str());
            monitor.width = bounds.w;
            monitor.height = bounds.h;
            monitor.left = bounds.x;
            monitor.top = bounds.y;
            monitor.primary = bounds.x <= 0 && bounds.y <= 0 && bounds.x + bounds.w > 0 && bounds.y + bounds.h > 0;
            monitors.push_back(monitor);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

const std::vector<MonitorInfo>* EnumerateMonitors()
{
    std::vector<MonitorInfo>& monitors = Monitors();
    monitors.clear();
    CopyDisplayList(monitors);
    return monitors.empty() ? nullptr : &monitors;
}

const MonitorInfo* FindMonitor(std::int64_t displayId)
{
    const std::vector<MonitorInfo>& monitors = Monitors();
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
