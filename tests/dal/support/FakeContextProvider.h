/*
 * Plays the context provider without any GL, so that device start-up and its failures can be
 * tested. The public switches decide what succeeds, and the remaining fields record what the
 * caller left open, live or current.
 */
#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"

#include <set>

// Hands out numbered contexts and fails where a test asks it to; tracks
// what is live and current so leaks and stale current contexts show.
class FakeContextProvider : public DAL_GLSL_ContextProvider
{
public:
    bool Open(DAL_Window*) override
    {
        open = openSucceeds;
        return open;
    }
    void Close() override { open = false; }
    bool CanCreateVersionedContexts() override { return versionedContexts; }
    DAL_GLSL_Context CreateContext(DAL_GLSL_Context) override
    {
        // A budget rather than a switch: with the default of 2 the third request fails, which
        // tests a failure halfway through.
        if (contextsLeft == 0)
            return nullptr;
        --contextsLeft;
        // Counting starts at 1, so a made context is never null. The value is just a number and
        // must not be dereferenced.
        auto* context = reinterpret_cast<DAL_GLSL_Context>(++made);
        live.insert(context);
        return context;
    }
    // Leaves current alone, so deleting the context in use still reports a current one.
    void DeleteContext(DAL_GLSL_Context context) override { live.erase(context); }
    bool MakeCurrent(DAL_GLSL_Context context, bool) override
    {
        // Clearing the current context works even when binding is set to fail.
        if (context != nullptr && !makeCurrentSucceeds)
            return false;
        current = context;
        return true;
    }
    bool HasCurrentContext() const override { return current != nullptr; }
    void SwapBuffers() override {}
    void SetSwapInterval(int) override {}
    bool LoadEntryPoints() override { return entryPoints; }
    bool SupportsVersion30() override { return version30; }

    bool openSucceeds = true;
    bool versionedContexts = true;
    bool makeCurrentSucceeds = true;
    bool entryPoints = true;
    bool version30 = true;
    int contextsLeft = 2;

    bool open = false;
    std::uintptr_t made = 0;
    std::set<DAL_GLSL_Context> live;
    DAL_GLSL_Context current = nullptr;
};
