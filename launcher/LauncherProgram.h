#pragma once

#include "platform/BuildVersion.h"

#include <cstdint>
#include <optional>

struct LauncherState;

// The launcher's version, logged first: the build's.
constexpr const char* kLauncherVersion = BuildVersion::kText;

// The program from start-up to teardown: Init, then the frames of a
// LauncherLoop until one returns false or frameLimit frames have run, then
// LauncherDeinit and the engine's teardown. Returns the exit code: 1 when no
// window or render device could be made, else 0.
int RunLauncher(LauncherState& state, std::optional<std::uint64_t> frameLimit);
