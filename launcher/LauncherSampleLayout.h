#pragma once

#include <cstdint>
#include <string>

class LauncherLayoutWriter;

// The demo layout: one screen with a panel window holding the title label,
// the buttons "play" and "quit", the language buttons "english" and
// "german" and a picture box. Beside them, in one place over the panel,
// the hidden windows of the update's path, each in a colour of its own:
// "checking", "noupdate" (with the installed version), "checkfailed",
// "update" (the offered version and the button "getupdate"), "downloading"
// (the progress bar, its size and percent texts and the button "skip"),
// "skipped" (with why the download did not finish), "install" (the button "runinstaller"), "installing" and
// "installfailed". Buttons centre their white captions; labels, the
// picture and the bar take no clicks. A modal window would be pushed over
// the screen as the layout is read, so it has none. Its textures are
// "Textures/panel.png" and "Textures/logo.png", its font (format 6)
// "Fonts/default.bml".
class LauncherSampleLayout
{
public:
    // A rectangle in the GUI's space (0..1 across the window's width).
    struct Area
    {
        float x;
        float y;
        float width;
        float height;
    };
    // Where the update's windows show, and the progress bar's track inside
    // the download's window.
    static constexpr Area kUpdateArea{0.5f, 0.47f, 0.38f, 0.17f};
    static constexpr Area kProgressTrack{0.02f, 0.06f, 0.34f, 0.025f};
    // Packed BBGGRR.
    struct UpdateColour
    {
        static constexpr std::uint32_t kChecking = 0x604020;
        static constexpr std::uint32_t kNoUpdate = 0x206020;
        static constexpr std::uint32_t kCheckFailed = 0x202090;
        static constexpr std::uint32_t kUpdate = 0x208080;
        static constexpr std::uint32_t kDownloading = 0x803010;
        static constexpr std::uint32_t kSkipped = 0x602060;
        static constexpr std::uint32_t kInstall = 0x808020;
        static constexpr std::uint32_t kInstalling = 0x20A020;
        static constexpr std::uint32_t kInstallFailed = 0x2020B0;
    };
    static constexpr std::uint32_t kProgressColour = 0x40F0FF;
    static constexpr std::uint8_t kProgressAlpha = 0x70;

    static void Write(LauncherLayoutWriter& layout, std::uint32_t format);
    // The demo layout as a file of the binary or text form.
    static bool WriteFile(const std::string& path, bool binary, std::uint32_t format);
};
