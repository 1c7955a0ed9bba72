/*
 * Copies the platform layer's computer and user names into engine strings.
 */
#include "core/HostNames.h"

#include "platform/HostIdentity.h"

String GetComputerName()
{
    return String(HostIdentity::ComputerName().c_str());
}

String GetUserName()
{
    return String(HostIdentity::UserName().c_str());
}
