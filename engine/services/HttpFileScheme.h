#pragma once

#include "vfs/OpenRequest.h"

#include "core/Stream.h"

#include <cstdint>
#include <memory>

class ResourceManager;

// Makes the resource manager read "http://" paths as HttpStreams.
class HttpFileScheme
{
public:
    static void Install(ResourceManager& manager);
    // Leaves "http://" paths unreadable again.
    static void Uninstall(ResourceManager& manager);

    // The whole file at the request's address; null for a byte range (such
    // as a pack entry), which the stream could not hold to its end.
    static std::unique_ptr<Stream> Open(const OpenRequest& request, std::uint32_t mode);
};
