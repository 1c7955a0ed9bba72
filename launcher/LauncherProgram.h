#pragma once

#include <cstdint>
#include <optional>

struct LauncherState;

// The launcher's version, logged first.
constexpr const char* kLauncherVersion = "0.9.132";

// The program from start-up to teardown: Init, then frames (the first with
// 0 s, then the measured time, unclamped, with a 1 ms sleep before each)
// until one returns false or frameLimit frames have run, then
// LauncherDeinit and the engine's teardown. Returns the exit code, 0.
int RunLauncher(LauncherState& state, std::optional<std::uint64_t> frameLimit);
