#pragma once

struct LauncherState;

// The launcher's console entries: the variables "inspect" and "fps", then
// every command, each logging its line on entry and its outcome.
namespace LauncherCommandTable
{
    void Register(LauncherState& state);
}
