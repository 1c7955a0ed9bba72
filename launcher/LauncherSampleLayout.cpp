/*
 * Produces the demo launcher's layout, either into a given LauncherLayoutWriter or as an XML or
 * binary file. Write lays down the size, textures, sprites and font first, since gadget states
 * refer to sprites and fonts by number, and then one screen with a panel and the update windows.
 * The helpers build records from defaults and pair each BeginGadget with its EndGadget, except
 * BeginUpdateWindow, which leaves the window open for its contents. The same format must reach
 * both the layout writer and Write, because each makes its own choices by it.
 */
#include "launcher/LauncherSampleLayout.h"

#include "launcher/LauncherLayoutWriter.h"

#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "ui/Gadget.h"

#include <fstream>
#include <memory>
#include <string>

namespace
{
    using GadgetRecord = LauncherLayoutWriter::GadgetRecord;
    using StateRecord = LauncherLayoutWriter::StateRecord;

    // Two bits joined to 10, used as the align byte; formats below 5 do not store it.
    constexpr std::uint8_t kCentred = 2 | 8;
    // StateRecord's text colour defaults to 0, so the states that show a caption set this one.
    constexpr std::uint32_t kCaptionColour = 0xFFFFFF;

    // What is not passed keeps the record's defaults: shown, enabled, not focused, align and
    // anchor 0. The strings are kept as pointers, so they must live until the record is written.
    GadgetRecord SampleGadget(std::uint8_t typeId, const char* name, const char* text, float x, float y, float width,
                              float height)
    {
        GadgetRecord record;
        record.typeId = typeId;
        record.name = name;
        record.text = text;
        record.x = x;
        record.y = y;
        record.width = width;
        record.height = height;
        return record;
    }

    // Packed BBGGRR, each channel scaled by the factor and kept below 256.
    std::uint32_t Scaled(std::uint32_t color, float factor)
    {
        std::uint32_t scaled = 0;
        for (std::uint32_t shift = 0; shift < 24; shift += 8)
        {
            // Scaling 0x208020 by 1.5 turns the channels 32, 128, 32 into 48, 192, 48, which is
            // 0x30C030. With 0.6 the fractions are cut off and the result is 0x134C13.
            const float channel = static_cast<float>((color >> shift) & 0xFFu) * factor;
            // Without the cap a channel of 192 times 1.5 would be 288, and its ninth bit would
            // spill into the next channel.
            scaled |= static_cast<std::uint32_t>(channel > 255.0f ? 255.0f : channel) << shift;
        }
        return scaled;
    }

    // Normal, pointer over (lighter) and pressed (darker), white captions.
    void ControlStates(LauncherLayoutWriter& layout, std::uint32_t color, std::uint32_t uv)
    {
        // A state is written without a number of its own, so the order of these factors is what
        // tells the three apart.
        for (const float factor : {1.0f, 1.5f, 0.6f})
        {
            StateRecord state;
            state.color = Scaled(color, factor);
            state.colorFG = kCaptionColour;
            state.uv = uv;
            layout.State(state);
        }
    }

    void Control(LauncherLayoutWriter& layout, GadgetRecord record, std::uint32_t color)
    {
        // The record is a copy, so the caller's alignment is untouched.
        record.align = kCentred;
        layout.BeginGadget(record);
        ControlStates(layout, color, 0);
        layout.EndGadget();
    }

    // Screens and windows look the same whatever the pointer does.
    void Backdrop(LauncherLayoutWriter& layout, const StateRecord& state)
    {
        // Repeats the same state once for each visual state, so the look does not depend on which
        // one is active.
        for (std::int32_t visualState = 0; visualState < Gadget::kStateCount; ++visualState)
            layout.State(state);
    }

    // Gadgets that only show something take no clicks: they run no script.
    void Picture(LauncherLayoutWriter& layout, GadgetRecord record, const StateRecord& state)
    {
        record.enabled = false;
        layout.BeginGadget(record);
        layout.State(state);
        layout.EndGadget();
    }

    // A white text line across a window, without a box of its own.
    void Caption(LauncherLayoutWriter& layout, const char* name, const char* text, float y)
    {
        GadgetRecord record = SampleGadget(4, name, text, 0.01f, y, 0.36f, 0.05f);
        record.align = kCentred;
        StateRecord state;
        // Hides the box only: alphaFG keeps its default of 255, so the text stays opaque.
        state.alpha = 0;
        state.colorFG = kCaptionColour;
        Picture(layout, record, state);
    }

    // A hidden window of the update's path, a direct child of the screen so
    // that "showwindow" finds it, in a colour of its own.
    void BeginUpdateWindow(LauncherLayoutWriter& layout, const char* name, std::uint32_t color)
    {
        GadgetRecord record = SampleGadget(2, name, nullptr, LauncherSampleLayout::kUpdateArea.x,
                                           LauncherSampleLayout::kUpdateArea.y, LauncherSampleLayout::kUpdateArea.width,
                                           LauncherSampleLayout::kUpdateArea.height);
        // Starts hidden, so only the main panel shows at first. The gadget is left open; the
        // caller adds the contents and must call EndGadget.
        record.hidden = true;
        record.enabled = false;
        layout.BeginGadget(record);
        StateRecord state;
        state.color = color;
        Backdrop(layout, state);
    }

    // A window with one or two lines of text.
    void MessageWindow(LauncherLayoutWriter& layout, const char* name, std::uint32_t color, const char* text,
                       const char* secondName = nullptr)
    {
        BeginUpdateWindow(layout, name, color);
        // The line is named after its window: "checking" gets "checkingtext". The temporary string
        // lives until Caption returns, by which time the record has been written.
        Caption(layout, (std::string(name) + "text").c_str(), text, 0.03f);
        // The second line has no caption of its own, so its text is written as the empty marker;
        // its name is what identifies it.
        if (secondName != nullptr)
            Caption(layout, secondName, nullptr, 0.09f);
        layout.EndGadget();
    }

    // Every window the update check, the download and the installation
    // show, each named after the script that runs when it shows.
    void UpdateWindows(LauncherLayoutWriter& layout)
    {
        using Colour = LauncherSampleLayout::UpdateColour;
        // The windows share one area and start hidden. Their names, and those of the buttons and
        // lines inside, are identifiers, so renaming one here also means renaming it wherever it
        // is looked up.
        MessageWindow(layout, "checking", Colour::kChecking, "launcher.checking");
        MessageWindow(layout, "noupdate", Colour::kNoUpdate, "launcher.noupdate", "installedversion");
        // Why the check failed, and a button that checks again.
        BeginUpdateWindow(layout, "checkfailed", Colour::kCheckFailed);
        Caption(layout, "checkfailedtext", "launcher.checkfailed", 0.01f);
        Caption(layout, "checkreason", nullptr, 0.05f);
        Control(layout, SampleGadget(3, "checkagain", "launcher.checkagain", 0.08f, 0.1f, 0.22f, 0.05f), 0x404040);
        layout.EndGadget();

        BeginUpdateWindow(layout, "update", Colour::kUpdate);
        Caption(layout, "updatetext", "launcher.update", 0.01f);
        Caption(layout, "offeredversion", nullptr, 0.05f);
        Control(layout, SampleGadget(3, "getupdate", "launcher.getupdate", 0.1f, 0.1f, 0.18f, 0.05f), 0x208020);
        layout.EndGadget();

        BeginUpdateWindow(layout, "downloading", Colour::kDownloading);
        // Translucent: the filled part, drawn over the track, shows stronger.
        StateRecord bar;
        bar.color = LauncherSampleLayout::kProgressColour;
        bar.alpha = LauncherSampleLayout::kProgressAlpha;
        const LauncherSampleLayout::Area& track = LauncherSampleLayout::kProgressTrack;
        // Placed by the shared track constant, so that other users of kProgressTrack see the same
        // rectangle as the layout.
        Picture(layout, SampleGadget(8, "progress", nullptr, track.x, track.y, track.width, track.height), bar);
        // This caption and the next one stand for texts with placeholders, such as "Size: {0}KB",
        // not for finished lines.
        Caption(layout, "size", "launcher.size", 0.01f);
        Caption(layout, "percent", "launcher.percent", 0.075f);
        Control(layout, SampleGadget(3, "skip", "launcher.skip", 0.1f, 0.115f, 0.18f, 0.045f), 0x202080);
        layout.EndGadget();

        MessageWindow(layout, "skipped", Colour::kSkipped, "launcher.skipped", "skippedreason");

        BeginUpdateWindow(layout, "install", Colour::kInstall);
        Caption(layout, "installtext", "launcher.install", 0.02f);
        Control(layout, SampleGadget(3, "runinstaller", "launcher.runinstaller", 0.1f, 0.09f, 0.18f, 0.05f),
                0x208020);
        layout.EndGadget();

        MessageWindow(layout, "installing", Colour::kInstalling, "launcher.installing");
        MessageWindow(layout, "installfailed", Colour::kInstallFailed, "launcher.installfailed");
    }
}

void LauncherSampleLayout::Write(LauncherLayoutWriter& layout, std::uint32_t format)
{
    layout.Begin(800, 600);
    layout.Texture("Textures/panel.png");
    layout.Texture("Textures/logo.png");
    // Textures are numbered from 0 in the order written above, so the panel uses 0 and the logo 1.
    // The corners 0 and 1 take in the whole texture.
    layout.Sprite("panel", 0, 0.0f, 0.0f, 1.0f, 1.0f);
    layout.Sprite("logo", 1, 0.0f, 0.0f, 1.0f, 1.0f);
    // The title's state below makes the same test, so it never names a font that was not written.
    if (format >= 6)
        layout.Font("title", "Fonts/default.bml", 16.0f, true, false, 1);
    layout.BeginSection("SCREENS");
    // The height of 0.75 is 600 / 800, the window's height divided by its width. This screen stays
    // open until the update windows are in.
    layout.BeginGadget(SampleGadget(1, "main", nullptr, 0.0f, 0.0f, 1.0f, 0.75f));
    StateRecord screen;
    screen.color = 0x402010;
    Backdrop(layout, screen);
    layout.BeginGadget(SampleGadget(2, "panel", nullptr, 0.1f, 0.1f, 0.8f, 0.55f));
    StateRecord panel;
    panel.color = 0x806040;
    // Sprites count from 1 because 0 means none: 1 is the panel, 2 the logo.
    panel.uv = 1;
    Backdrop(layout, panel);

    // Built by hand instead of through Caption because it has its own width, height and font.
    GadgetRecord title = SampleGadget(4, "title", "launcher.title", 0.05f, 0.03f, 0.7f, 0.08f);
    title.align = kCentred;
    StateRecord titleState;
    titleState.alpha = 0;
    titleState.colorFG = kCaptionColour;
    titleState.font = format >= 6 ? 1 : 0;
    Picture(layout, title, titleState);
    Control(layout, SampleGadget(3, "play", "launcher.play", 0.05f, 0.15f, 0.3f, 0.08f), 0x208020);
    Control(layout, SampleGadget(3, "quit", "launcher.quit", 0.05f, 0.26f, 0.3f, 0.08f), 0x202080);
    StateRecord logo;
    logo.uv = 2;
    Picture(layout, SampleGadget(7, "logo", nullptr, 0.45f, 0.15f, 0.2f, 0.2f), logo);
    Control(layout, SampleGadget(3, "english", "launcher.english", 0.05f, 0.37f, 0.14f, 0.06f), 0x404040);
    Control(layout, SampleGadget(3, "german", "launcher.german", 0.21f, 0.37f, 0.14f, 0.06f), 0x404040);
    // Closes the panel first, so that the update windows become children of the screen and not of
    // the panel.
    layout.EndGadget();
    UpdateWindows(layout);
    layout.EndGadget();
    layout.EndSection();
}

bool LauncherSampleLayout::WriteFile(const std::string& path, bool binary, std::uint32_t format)
{
    MemoryStream bytes;
    bytes.Open(nullptr, 0, OpenMode::kWrite);
    std::unique_ptr<DataCodec> codec;
    if (binary)
        codec = std::make_unique<BinaryDataCodec>();
    else
        codec = std::make_unique<XmlDataCodec>();
    // The writer takes over the codec but only points to the stream, so the stream is declared
    // before it.
    DataWriter writer(&bytes, std::move(codec));
    LauncherLayoutWriter layout(writer, format);
    Write(layout, format);
    // Finishing comes before the bytes are read. If it fails, the file at the path has not been
    // touched.
    if (!layout.Finish())
        return false;
    // Replaces an existing file. The folder is not created here, so a missing one makes the open
    // fail and the result false.
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.Size()));
    return static_cast<bool>(out);
}
