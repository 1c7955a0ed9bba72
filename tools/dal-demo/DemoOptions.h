#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of the demo. Without --frames and --seconds it
// runs for kDefaultSeconds; with both it stops at whichever comes first.
struct DemoOptions
{
    static constexpr double kDefaultSeconds = 3.0;
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr std::uint32_t kMaxFrames = 1000000;

    bool headless = false;
    // Draws on the Direct3D 11 stand-in instead of OpenGL, which rasterises
    // nothing: its frames are counted and logged, not pictured.
    bool standIn = false;
    std::optional<double> seconds;
    std::optional<std::uint32_t> frames;
    // Empty: no picture is written.
    std::string pngPath;
    // Reads the written picture back and compares chosen pixels with the
    // expected frame; needs pngPath.
    bool check = false;

    // Empty when the arguments are valid, else what is wrong with them.
    static std::optional<DemoOptions> Read(int argc, const char* const* argv, std::string& error);
    // The run ends after this frame (counted from 0) at the latest.
    bool IsLastFrame(std::uint32_t frame, double elapsedSeconds) const;
};
