/*
 * The first call makes the device; later calls return the same result, even null.
 */
#include "StandInFuzzDevice.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"

#include <SDL.h>

DAL_Device* StandInFuzzDevice()
{
    static DAL_Device* const device = [] {
        // Override priority beats an SDL_VIDEODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        static DAL_HeadlessWindow window(16, 16);
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        return DAL_Device::Create(0, 0, false, &window, 0, false, 0, false, 0);
    }();
    return device;
}
