#pragma once

#include "vfs/DiskProvider.h"

// "root://": the game's own folder, the current folder unless set otherwise.
class RootProvider : public DiskProvider
{
public:
    RootProvider() : DiskProvider("root", "") {}
};
