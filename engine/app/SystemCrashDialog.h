#pragma once

#include "app/CrashDialog.h"

// The crash dialog on the screen through SDL's message boxes.
class SystemCrashDialog final : public CrashDialog
{
public:
    bool HasDisplay() override;
    bool AskYesNo(const char* caption, const char* question) override;
    void Tell(const char* caption, const char* message) override;
};
