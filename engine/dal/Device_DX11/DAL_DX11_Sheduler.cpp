/*
 * Ties the shared loader to the DX11 kind, under which Destroy finds what Create installed.
 */
#include "dal/Device_DX11/DAL_DX11_Sheduler.h"

bool DAL_DX11_Sheduler::Create()
{
    return Install(new DAL_DX11_Sheduler());
}

void DAL_DX11_Sheduler::Destroy()
{
    DAL_ShedulerLoader::Destroy(DAL_ShedulerKind::DX11);
}

DAL_DX11_Sheduler::DAL_DX11_Sheduler() : DAL_ShedulerLoader(DAL_ShedulerKind::DX11, "DAL-DX11 Sheduler") {}
