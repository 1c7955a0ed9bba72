#pragma once

#include "vfs/FileSystemProvider.h"

// "http://": files fetched from a server by their address. Reading waits for
// the HTTP stream; until the engine has one the scheme reports itself
// unreadable, so such paths fail at resolution rather than at opening.
class HttpProvider : public FileSystemProvider
{
public:
    HttpProvider() : FileSystemProvider("http", "") {}

    String MakePhysicalPath(const String& path) const override { return path; }
    bool CanRead() const override { return false; }
    bool CanWrite() const override { return false; }
    void SetRootPath(const String&) override {}
    bool ConfinesPaths() const override { return false; }
};
