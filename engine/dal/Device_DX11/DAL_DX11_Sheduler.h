#pragma once

#include "dal/DAL_ShedulerLoader.h"

// The Direct3D 11 device's loader: the shared loader on the thread
// "DAL-DX11 Sheduler", with nothing to set up around its jobs.
class DAL_DX11_Sheduler : public DAL_ShedulerLoader
{
public:
    // Starts the loader; false (and no loader) when the thread cannot run.
    static bool Create();
    // Runs every queued job, ends the thread and deletes the loader.
    static void Destroy();
    static DAL_ShedulerLoader* Instance() { return DAL_ShedulerLoader::Instance(DAL_ShedulerKind::DX11); }

private:
    DAL_DX11_Sheduler();
};
