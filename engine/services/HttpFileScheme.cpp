/*
 * Hooks HTTP paths into the resource manager by registering an opener that answers an opened
 * HttpStream, or null on failure.
 */
#include "services/HttpFileScheme.h"

#include "services/HttpStream.h"

#include "vfs/ResourceManager.h"

void HttpFileScheme::Install(ResourceManager& manager, std::uint32_t bufferLimit)
{
    // bufferLimit is captured by value because the opener is called after Install has returned.
    manager.SetHttpStreamOpener([bufferLimit](const OpenRequest& request, std::uint32_t mode) {
        return Open(request, mode, bufferLimit);
    });
}

void HttpFileScheme::Uninstall(ResourceManager& manager)
{
    manager.SetHttpStreamOpener(nullptr);
}

std::unique_ptr<Stream> HttpFileScheme::Open(const OpenRequest& request, std::uint32_t mode,
                                             std::uint32_t bufferLimit)
{
    if (request.offset != OpenRequest::kWholeFile || request.compression != 0)
        return nullptr;
    auto stream = std::make_unique<HttpStream>();
    // The limit is set before Open, so it already holds when the transfer begins.
    stream->SetBufferLimit(bufferLimit);
    if (!stream->Open(request.path.CStr(), mode, 0, 0))
        return nullptr;
    return stream;
}
