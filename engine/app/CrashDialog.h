#pragma once

// How the crash handler talks to the user. Called from the crashing thread
// inside the signal handler.
class CrashDialog
{
public:
    virtual ~CrashDialog() = default;

    // Whether a person can see a message box at all.
    virtual bool HasDisplay() = 0;
    // True only for an explicit Yes.
    virtual bool AskYesNo(const char* caption, const char* question) = 0;
    virtual void Tell(const char* caption, const char* message) = 0;
};
