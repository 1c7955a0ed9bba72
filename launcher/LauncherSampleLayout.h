#pragma once

#include <cstdint>
#include <string>

class LauncherLayoutWriter;

// The demo layout: one screen with a panel window holding the title label,
// the buttons "play" and "quit", the language buttons "english" and
// "german", a picture box and a hidden progress bar. Buttons centre their
// white captions; the label, the picture and the bar take no clicks. A modal window would be pushed
// over the screen as the layout is read, so it has none. Its textures are
// "Textures/panel.png" and "Textures/logo.png", its font (format 6)
// "Fonts/default.bml".
class LauncherSampleLayout
{
public:
    static void Write(LauncherLayoutWriter& layout, std::uint32_t format);
    // The demo layout as a file of the binary or text form.
    static bool WriteFile(const std::string& path, bool binary, std::uint32_t format);
};
