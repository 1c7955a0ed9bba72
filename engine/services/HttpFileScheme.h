#pragma once

#include "services/HttpStream.h"

#include "vfs/OpenRequest.h"

#include "core/Stream.h"

#include <cstdint>
#include <memory>

class ResourceManager;

// Makes the resource manager read "http://" paths as HttpStreams.
class HttpFileScheme
{
public:
    // The streams hold at most bufferLimit bytes that their reader has not
    // taken yet.
    static void Install(ResourceManager& manager, std::uint32_t bufferLimit = HttpStream::kDefaultBufferLimit);
    // Leaves "http://" paths unreadable again.
    static void Uninstall(ResourceManager& manager);

    // The whole file at the request's address; null for a byte range (such
    // as a pack entry), which the stream could not hold to its end.
    static std::unique_ptr<Stream> Open(const OpenRequest& request, std::uint32_t mode,
                                        std::uint32_t bufferLimit = HttpStream::kDefaultBufferLimit);
};
