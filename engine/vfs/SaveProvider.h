#pragma once

#include "vfs/DiskProvider.h"

// "save://": the user's own data folder of the application.
class SaveProvider : public DiskProvider
{
public:
    SaveProvider() : DiskProvider("save", "") {}

    // The root is always the user's data folder.
    void SetRootPath(const String&) override {}
    // Takes the root from the special folders again.
    void ResetRoot();
};
