#pragma once

#include "app/Application.h"

#include <cstdint>

struct LauncherState;

// The engine's flags word for the launcher: the render device through the
// 2D canvas, vertical sync, centred windows created hidden, property pools
// and the console overlay; no sound and no script engine.
std::uint32_t LauncherApplicationFlags();
// Window size from the state, the render device and the scene path and
// stereo settings the launcher always asks for.
Application::Settings LauncherApplicationSettings(const LauncherState& state);

// Probes the layout, starts the engine, loads the default text style,
// registers the console entries, reads the layout, makes the first screen
// current, runs "Scripts/OnStart.lns" and shows the window. False when the
// launcher must not run its loop (also when a start script asked to exit);
// LauncherDeinit and the application's teardown follow either way.
bool Init(LauncherState& state);
bool Init(LauncherState& state, std::uint32_t applicationFlags);
// Releases the GUI contents and every list the layout filled.
void LauncherDeinit(LauncherState& state);
