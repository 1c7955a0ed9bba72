#pragma once

#include "vfs/FileSystemProvider.h"

#include <functional>
#include <utility>

// "http://": files fetched from a server by their address. The HTTP client
// lives above the file system, so it hands its stream in as an opener; until
// one is set the scheme reports itself unreadable, so such paths fail at
// resolution rather than at opening.
class HttpProvider : public FileSystemProvider
{
public:
    using StreamOpener = std::function<std::unique_ptr<Stream>(const OpenRequest& request, std::uint32_t mode)>;

    HttpProvider() : FileSystemProvider("http", "") {}

    // An empty opener makes the scheme unreadable again.
    void SetStreamOpener(StreamOpener opener) { opener_ = std::move(opener); }

    String MakePhysicalPath(const String& path) const override { return path; }
    bool CanRead() const override { return static_cast<bool>(opener_); }
    bool CanWrite() const override { return false; }
    void SetRootPath(const String&) override {}
    bool ConfinesPaths() const override { return false; }
    std::unique_ptr<Stream> OpenStream(const OpenRequest& request, std::uint32_t mode) override
    {
        return opener_ ? opener_(request, mode) : nullptr;
    }

private:
    StreamOpener opener_;
};
