#pragma once

#include "vfs/FileSystemProvider.h"

// A scheme added at run time with its own name and root. It opens nothing
// itself; readable and writable at first, not listable.
class MountProvider : public FileSystemProvider
{
public:
    MountProvider(const char* name, const char* root) : FileSystemProvider(name, root)
    {
        readable_ = true;
        writable_ = true;
    }

    bool CanRead() const override { return readable_; }
    bool CanWrite() const override { return writable_; }
    void SetName(const String& name) override { name_ = name; }
};
