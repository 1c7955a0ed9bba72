#pragma once

#include "vfs/DiskProvider.h"

// "system://": the path after the scheme is already a physical path.
class SystemProvider : public DiskProvider
{
public:
    SystemProvider() : DiskProvider("system", "") {}

    void SetRootPath(const String&) override {}
    bool ConfinesPaths() const override { return false; }
};
