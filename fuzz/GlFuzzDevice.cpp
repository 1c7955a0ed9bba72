/*
 * Makes the GL device on the first call; later calls return the same pointer, even a null one.
 */
#include "GlFuzzDevice.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"

DAL_Device* GlFuzzDevice()
{
    static DAL_Device* const device = [] {
        // Static, because the device is given its address and outlives this lambda.
        static DAL_HeadlessWindow window(16, 16);
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        DAL_Device* made = DAL_Device::Create(16, 16, false, &window, 0, false, 0, false, 0);
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        DAL_Device::SelectType(DAL_DEVICE_DX11);
        return made;
    }();
    return device;
}
