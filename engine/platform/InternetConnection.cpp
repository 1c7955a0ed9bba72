/*
 * Walks the system's interface list up to the first one that is up and not loopback, which decides
 * between the two kinds returned; a failed query counts as no connection.
 */
#include "platform/InternetConnection.h"

#include <ifaddrs.h>
#include <net/if.h>

int GetInternetConnectionKind()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return InternetConnectionKind::kNone;
    int kind = InternetConnectionKind::kNone;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        if ((entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0)
        {
            kind = InternetConnectionKind::kLan;
            break;
        }
    }
    freeifaddrs(interfaces);
    return kind;
}
