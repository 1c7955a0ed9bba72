/*
 * Asks SDL for the displays and their modes, with a VideoSession around each query. List and
 * ListModes both clear their output first, start the session, and collect modes through ReadModes.
 * The session object ends on each return path, so the subsystem's count is balanced also when a
 * query gives up early.
 */
#include "platform/SdlDisplays.h"

#include <SDL.h>

namespace
{
    // SDL counts starts of a subsystem, so this neither starts nor stops
    // what the application keeps running.
    class VideoSession
    {
    public:
        VideoSession() : started_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
        ~VideoSession()
        {
            // Quitting after a failed start would take away a count that someone else holds.
            if (started_)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        VideoSession(const VideoSession&) = delete;
        VideoSession& operator=(const VideoSession&) = delete;

        bool IsStarted() const { return started_; }

    private:
        bool started_;
    };

    void ReadModes(int displayIndex, std::vector<SdlDisplays::Mode>& modes, std::size_t maxModes)
    {
        const int count = SDL_GetNumDisplayModes(displayIndex);
        // The limit applies to the vector's whole size, so callers pass it empty. A mode that
        // cannot be read is skipped and does not use up the limit.
        for (int i = 0; i < count && modes.size() < maxModes; ++i)
        {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(displayIndex, i, &mode) == 0)
                modes.push_back({mode.w, mode.h, mode.refresh_rate});
        }
    }
}

namespace SdlDisplays
{
    bool List(std::vector<Display>& displays, std::string& driverName, std::size_t maxDisplays,
              std::size_t maxModes)
    {
        displays.clear();
        VideoSession session;
        if (!session.IsStarted())
            return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        // A std::string must not be made from a null pointer. When the session does not start,
        // driverName keeps its old value.
        driverName = driver != nullptr ? driver : "";
        const int count = SDL_GetNumVideoDisplays();
        for (int index = 0; index < count && displays.size() < maxDisplays; ++index)
        {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(index, &bounds) != 0)
                continue;
            Display display;
            // This can differ from the position in the list: if display 0 is skipped, display 1
            // becomes the first entry but keeps index 1.
            display.index = index;
            const char* name = SDL_GetDisplayName(index);
            display.name = name != nullptr ? name : "";
            display.left = bounds.x;
            display.top = bounds.y;
            display.width = bounds.w;
            display.height = bounds.h;
            SDL_DisplayMode current{};
            if (SDL_GetCurrentDisplayMode(index, &current) == 0)
                display.refreshRate = current.refresh_rate;
            ReadModes(index, display.modes, maxModes);
            displays.push_back(std::move(display));
        }
        return true;
    }

    bool ListModes(std::int32_t displayIndex, std::vector<Mode>& modes, std::size_t maxModes)
    {
        modes.clear();
        VideoSession session;
        // The start is checked before SDL is asked for the count. An error gives a negative count,
        // which refuses every index.
        if (!session.IsStarted() || displayIndex < 0 || displayIndex >= SDL_GetNumVideoDisplays())
            return false;
        ReadModes(displayIndex, modes, maxModes);
        return true;
    }
}
