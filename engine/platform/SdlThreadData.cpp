/*
 * Works on the calling thread's data, so call it there.
 */
#include "platform/SdlThreadData.h"

#include <SDL.h>

void ReleaseSdlThreadData()
{
    SDL_TLSCleanup();
}
