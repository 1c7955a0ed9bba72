/*
 * Takes one count on SDL's audio subsystem in the constructor and gives it back in the destructor.
 * Only when the subsystem is not running yet does a scoped hint steer which driver SDL picks.
 * Whichever way it started, the driver actually running is then compared with the one asked for.
 */
#include "platform/SdlAudioDriverHold.h"

#include "platform/SdlThreadData.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    // The driver hint only for the start of the subsystem: the one the
    // program set before (not the environment's, which stays) comes back.
    class AudioDriverHintScope
    {
    public:
        explicit AudioDriverHintScope(const char* driver)
        {
            const char* current = SDL_GetHint(SDL_HINT_AUDIODRIVER);
            const char* environment = std::getenv("SDL_AUDIODRIVER");
            // SDL_GetHint also reports the environment variable, so an equal value is taken as the
            // environment's and not saved.
            if (current != nullptr && (environment == nullptr || std::strcmp(current, environment) != 0))
            {
                // Copied, because SDL frees its own string when the hint changes.
                programHint_ = current;
                hadProgramHint_ = true;
            }
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        }
        ~AudioDriverHintScope()
        {
            // The reset must come first: SDL_SetHint has normal priority and would be refused
            // while the override stands.
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (hadProgramHint_)
                SDL_SetHint(SDL_HINT_AUDIODRIVER, programHint_.c_str());
        }
        AudioDriverHintScope(const AudioDriverHintScope&) = delete;
        AudioDriverHintScope& operator=(const AudioDriverHintScope&) = delete;

    private:
        std::string programHint_;
        bool hadProgramHint_ = false;
    };
}

SdlAudioDriverHold::SdlAudioDriverHold(const char* driver)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
    {
        held_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    else
    {
        const AudioDriverHintScope hint(driver);
        held_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    const char* running = held_ ? SDL_GetCurrentAudioDriver() : nullptr;
    onDriver_ = running != nullptr && std::strcmp(running, driver) == 0;
    // The destructor does nothing when not held, so the thread's data is freed here.
    if (!held_)
        ReleaseSdlThreadData();
}

SdlAudioDriverHold::~SdlAudioDriverHold()
{
    if (!held_)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ReleaseSdlThreadData();
}
