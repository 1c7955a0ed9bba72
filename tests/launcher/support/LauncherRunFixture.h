#pragma once

// The launcher on the real engine, headless, for the tests of its runs: a
// canvas that keeps the texts handed to it, a clock that steers the loop,
// and the fixture that writes a layout or the demo set, starts the launcher
// and feeds it the window system's events.

#include "launcher/DownloadCaption.h"
#include "launcher/LauncherFrame.h"
#include "launcher/LauncherLayoutWriter.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherSampleLanguages.h"
#include "launcher/LauncherSampleLayout.h"
#include "launcher/LauncherSampleScripts.h"
#include "launcher/LauncherStartup.h"
#include "launcher/LauncherState.h"
#include "launcher/UpdateMessages.h"

#include "app/Application.h"
#include "app/ConsoleOverlay.h"
#include "app/Window.h"
#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/Vector4.h"
#include "core/WString.h"
#include "core/XmlDataCodec.h"
#include "platform/FramePacer.h"
#include "platform/MonotonicClock.h"
#include "render/Renderer.h"
#include "script/TranslationBundles.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/GadgetButton.h"
#include "ui/Text2D.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "SpecialFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using LauncherRunBody = std::function<void(LauncherLayoutWriter&)>;

struct LauncherRunText
{
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t flags = 0;
    Vector4 colour;
    std::string text;
};

// A canvas on the launcher's renderer that keeps the texts handed to it.
class LauncherRunCanvas : public Canvas2D
{
public:
    explicit LauncherRunCanvas(Renderer& renderer) : Canvas2D(renderer) {}

    void DrawText(const Text2D&, const float* position, std::uint32_t flags, const Vector4& colour, const char* text,
                  const RefHolder<DAL_Texture2D>*) override
    {
        texts.push_back({position[0], position[1], flags, colour, text});
    }

    // Gadget captions; their texts here are ASCII.
    void DrawWideText(const Text2D&, const float* position, std::uint32_t flags, const Vector4& colour,
                      const WString& text, const RefHolder<DAL_Texture2D>*) override
    {
        std::string narrow;
        for (std::uint32_t unit = 0; unit < text.Length(); ++unit)
            narrow += text[unit] < 0x80 ? static_cast<char>(text[unit]) : '?';
        texts.push_back({position[0], position[1], flags, colour, narrow});
    }

    const LauncherRunText* Find(const std::string& prefix) const
    {
        for (const LauncherRunText& text : texts)
            if (text.text.rfind(prefix, 0) == 0)
                return &text;
        return nullptr;
    }

    // The text itself, drawn after its shadow.
    const LauncherRunText* FindLast(const std::string& whole) const
    {
        for (auto text = texts.rbegin(); text != texts.rend(); ++text)
            if (text->text == whole)
                return &*text;
        return nullptr;
    }

    std::vector<LauncherRunText> texts;
};

// The real time, which also steers the launcher: the frame-rate overlay
// shows until the first mark, so frames follow each other, and the
// launcher is asked to end at the second.
class ScriptedRunClock : public FramePacer::SystemClock
{
public:
    ScriptedRunClock(LauncherState& state, double movingSeconds, double endSeconds)
        : state_(state), start_(MonotonicClock::Now()), moving_(Ticks(movingSeconds)), end_(Ticks(endSeconds))
    {
    }

    std::uint64_t Now() override
    {
        const std::uint64_t now = SystemClock::Now();
        state_.fps = now - start_ < moving_;
        state_.exitRequested = now - start_ >= end_;
        return now;
    }

    // Presents from one mark up to the next, in seconds since the start.
    std::size_t Between(const std::vector<std::uint64_t>& presents, double from, double to) const
    {
        return static_cast<std::size_t>(std::count_if(presents.begin(), presents.end(), [&](std::uint64_t time) {
            return time >= start_ + Ticks(from) && time < start_ + Ticks(to);
        }));
    }

    static std::uint64_t Ticks(double seconds)
    {
        return static_cast<std::uint64_t>(seconds * static_cast<double>(MonotonicClock::kTicksPerSecond));
    }

private:
    LauncherState& state_;
    std::uint64_t start_;
    std::uint64_t moving_;
    std::uint64_t end_;
};

// The launcher on the real engine, headless: SDL's offscreen driver with
// GL through EGL. The layout is written into the sandbox's current
// folder; the log is collected.
class LauncherRunFixture : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kLayoutWidth = 800;
    static constexpr std::uint32_t kLayoutHeight = 600;

    void SetUp() override
    {
        StartSharedStateAfresh();
        // The layout is read through the resource manager, from the
        // sandbox's current folder.
        GetResourceManager().SetRootFolder(String((std::filesystem::current_path().string() + "/").c_str()));
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SetLauncherLogSink([this](const std::string& line) { log_.push_back(line); });
        SetLauncherMessageSink([](const char*, const char*) {});
    }
    void TearDown() override
    {
        LauncherDeinit(Launcher());
        Application::Instance().Shutdown();
        Application::DestroyInstance();
        TranslationBundles::Get().Clear();
        SetLauncherLogSink(nullptr);
        SetLauncherMessageSink(nullptr);
        CloseLauncherLogFile();
        SDL_Quit();
    }

    // The scripts' commands act on the launcher's one state record, which
    // lives as long as the process: each case starts with it as a fresh
    // launcher has it, not with the language, working folder, open console
    // or exit request that the last case's scripts left there.
    static void StartSharedStateAfresh()
    {
        LauncherState& shared = GetLauncherState();
        const LauncherState fresh;
        shared.windowWidth = fresh.windowWidth;
        shared.windowHeight = fresh.windowHeight;
        shared.backgroundColor = fresh.backgroundColor;
        shared.layoutFormat = fresh.layoutFormat;
        shared.layoutFileName = fresh.layoutFileName;
        shared.registryPath = fresh.registryPath;
        shared.installedExeName = fresh.installedExeName;
        shared.language = fresh.language;
        shared.updateFileAddress = fresh.updateFileAddress;
        shared.installerAddress = fresh.installerAddress;
        shared.localInstallerPath = fresh.localInstallerPath;
        shared.workingFolder = fresh.workingFolder;
        shared.installedVersion = fresh.installedVersion;
        shared.availableVersion = fresh.availableVersion;
        shared.applicationId = fresh.applicationId;
        shared.exitRequested = fresh.exitRequested;
        shared.inspect = fresh.inspect;
        shared.fps = fresh.fps;
        shared.consoleShown = fresh.consoleShown;
    }

    static void WriteLayout(const char* name, std::int32_t form, const LauncherRunBody& body,
                            std::uint32_t width = kLayoutWidth, std::uint32_t height = kLayoutHeight)
    {
        MemoryStream out;
        out.Open(nullptr, 0, OpenMode::kWrite);
        std::unique_ptr<DataCodec> codec;
        if (form == PT_TML)
            codec = std::make_unique<XmlDataCodec>();
        else
            codec = std::make_unique<BinaryDataCodec>();
        DataWriter writer(&out, std::move(codec));
        LauncherLayoutWriter layout(writer, 6);
        ASSERT_TRUE(layout.Begin(width, height));
        body(layout);
        ASSERT_TRUE(layout.Finish());
        std::ofstream(name, std::ios::binary)
            .write(static_cast<const char*>(out.GetData()), static_cast<std::streamsize>(out.Size()));
    }

    // One screen over the window with a button at (0.1, 0.1)-(0.3, 0.2).
    static void ScreenWithButton(LauncherLayoutWriter& layout)
    {
        LauncherLayoutWriter::GadgetRecord screen;
        screen.typeId = 1;
        screen.name = "main";
        screen.width = 1.0f;
        screen.height = 0.75f;
        LauncherLayoutWriter::GadgetRecord button;
        button.typeId = 3;
        button.name = "play";
        button.text = "Play";
        button.x = 0.1f;
        button.y = 0.1f;
        button.width = 0.2f;
        button.height = 0.1f;
        layout.BeginSection("SCREENS");
        layout.BeginGadget(screen);
        layout.BeginGadget(button);
        layout.EndGadget();
        layout.EndGadget();
        layout.EndSection();
    }

    bool Start(std::uint32_t flags = LauncherApplicationFlags())
    {
        const bool ready = Init(Launcher(), flags);
        Window* window = Application::Instance().GetWindow(0);
        windowId_ = window != nullptr ? SDL_GetWindowID(window->GetWindowObject().GetHandle()) : 0;
        return ready;
    }

    void Push(const SDL_Event& event) { SDL_PushEvent(const_cast<SDL_Event*>(&event)); }

    void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = windowId_;
        Push(event);
    }

    void PushMotion(Sint32 x, Sint32 y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId_;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }

    // As SDL reports a key: with the modifiers held at that moment, and,
    // for a key pressed that types, the text it types after it.
    void PushKey(SDL_Scancode scancode, bool down)
    {
        const Uint16 modifier = ModifierOf(scancode);
        if (down)
            modifiers_ |= modifier;
        else
            modifiers_ &= static_cast<Uint16>(~modifier);
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId_;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = modifiers_;
        Push(event);
        const SDL_Keycode typed = SDL_GetKeyFromScancode(scancode);
        if (down && typed >= ' ' && typed < 0x7F && (modifiers_ & KMOD_CTRL) == 0)
        {
            char text[2] = {static_cast<char>(typed), '\0'};
            if ((modifiers_ & KMOD_SHIFT) != 0 && text[0] >= 'a' && text[0] <= 'z')
                text[0] = static_cast<char>(text[0] - 'a' + 'A');
            PushText(text);
        }
    }

    // Text an input method typed, as one event.
    void PushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId_;
        std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
        Push(event);
    }

    static Uint16 ModifierOf(SDL_Scancode scancode)
    {
        switch (scancode)
        {
        case SDL_SCANCODE_LCTRL:
            return KMOD_LCTRL;
        case SDL_SCANCODE_RCTRL:
            return KMOD_RCTRL;
        case SDL_SCANCODE_LSHIFT:
            return KMOD_LSHIFT;
        case SDL_SCANCODE_RSHIFT:
            return KMOD_RSHIFT;
        default:
            return KMOD_NONE;
        }
    }

    // Keys reach the launcher once its window has the keyboard and the
    // cursor, as for a user.
    bool Engage()
    {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        PushMotion(700, 500);
        return LauncherRenderFrame(Launcher(), 0.016f);
    }

    bool Frame() { return LauncherRenderFrame(Launcher(), 0.016f); }

    // Each key's press and release arrive within one frame, as they do
    // when a frame takes longer than the key is held.
    bool TypeQuickly(std::initializer_list<SDL_Scancode> keys)
    {
        for (const SDL_Scancode key : keys)
        {
            PushKey(key, true);
            PushKey(key, false);
        }
        return Frame();
    }

    // Typed key by key into the console's line, then Return: lower-case
    // letters, digits and spaces.
    bool TypeLine(const std::string& text)
    {
        for (const char character : text)
        {
            SDL_Scancode key = SDL_SCANCODE_SPACE;
            if (character >= 'a' && character <= 'z')
                key = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (character - 'a'));
            else if (character >= '1' && character <= '9')
                key = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (character - '1'));
            else if (character == '0')
                key = SDL_SCANCODE_0;
            PushKey(key, true);
            PushKey(key, false);
        }
        return TypeQuickly({SDL_SCANCODE_RETURN});
    }

    void PushWheel(Sint32 notches)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = windowId_;
        event.wheel.y = notches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(event);
    }

    // The console's four result lines, oldest first, joined by blanks.
    static std::string ShownResults(const ConsoleOverlay& console)
    {
        std::string shown;
        for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
            shown += std::string(shown.empty() ? "" : " ") + console.GetResult(line).GetText();
        return shown;
    }

    ConsoleOverlay& OpenConsole()
    {
        PushKey(SDL_SCANCODE_LCTRL, true);
        PushKey(SDL_SCANCODE_GRAVE, true);
        PushKey(SDL_SCANCODE_GRAVE, false);
        EXPECT_TRUE(Frame());
        // Control held would keep the keys from typing.
        PushKey(SDL_SCANCODE_LCTRL, false);
        EXPECT_TRUE(Frame());
        return *dynamic_cast<ConsoleOverlay*>(Launcher().consoleOverlay);
    }

    LauncherState& Launcher() { return *launcher_; }

    // A press and a release of the left button over the gadget's centre.
    bool ClickOn(const char* name)
    {
        const Gadget* gadget = Launcher().FindGadgetByName(name);
        if (gadget == nullptr)
            return false;
        const float width = static_cast<float>(Launcher().windowWidth);
        PushMotion(static_cast<Sint32>((gadget->GetRect().left + gadget->GetRect().right) / 2.0f * width),
                   static_cast<Sint32>((gadget->GetRect().top + gadget->GetRect().bottom) / 2.0f * width));
        PushButton(true);
        const bool pressed = Frame();
        PushButton(false);
        return pressed && Frame();
    }

    void PushButton(bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId_;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        Push(event);
    }

    // The lines of one script's run: from its opening line up to its
    // closing line, both included.
    std::vector<std::string> ScriptRun(const std::string& opening, const std::string& closing) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log_)
        {
            if (lines.empty() && line.find(opening) == std::string::npos)
                continue;
            lines.push_back(line);
            if (line.find(closing) != std::string::npos)
                break;
        }
        return lines;
    }

    // The script ran, every command of it was done, and so was the run.
    // A window it showed may have no script of its own.
    void ExpectCleanRun(const std::string& opening, const std::string& closing) const
    {
        const std::vector<std::string> lines = ScriptRun(opening, closing);
        ASSERT_FALSE(lines.empty()) << opening;
        for (const std::string& line : lines)
            if (line.find("[CallScript On Show]") == std::string::npos)
                EXPECT_EQ(line.find("[failed]"), std::string::npos) << line;
        EXPECT_NE(lines.back().find(closing + "[done]"), std::string::npos) << lines.back();
    }

    // The demo set as the build writes it, beside the game's folder
    // whose program only notes the folder it ran in. Its scripts steer
    // the launcher's one state record, which the fixture then runs.
    void WriteDemoSet()
    {
        launcher_ = &GetLauncherState();
        ASSERT_TRUE(LauncherSampleLayout::WriteFile(kLauncherLayoutText, false, 6));
        ASSERT_TRUE(LauncherSampleLanguages::WriteFiles("."));
        ASSERT_TRUE(LauncherSampleScripts::WriteFiles("."));
        // The font the build exported, so that texts have real sizes.
        std::filesystem::create_directories("Fonts");
        std::filesystem::copy_file(TOLV_LAUNCHER_SET_FOLDER "/Fonts/default.bml", "Fonts/default.bml",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path program =
            std::filesystem::path(LauncherSampleScripts::kGameFolder) / LauncherSampleScripts::kGameProgram;
        std::filesystem::create_directories(program.parent_path());
        std::ofstream(program, std::ios::binary) << "#!/bin/sh\npwd > started\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    bool Logged(const char* part) const
    {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    static float WidthOf(const Text2D& style, const std::string& text)
    {
        WString wide;
        wide.AssignUtf8(text.c_str(), static_cast<std::uint32_t>(text.size()));
        return style.GetWidthWide(wide, -1);
    }

    // Every text the demo set shows fits its gadget in the language the
    // captions are in: each caption (the download's templates with their
    // widest figures), and every word of the update check and the download
    // on the lines that say how they stand or why they did not finish.
    void ExpectTextsFit()
    {
        for (const Gadget* gadget : Launcher().gadgets)
        {
            const Text2D* style = gadget->GetTextStyle(0);
            if (style == nullptr || gadget->GetText()[0] == '\0')
                continue;
            std::string text = gadget->GetText();
            for (const auto& [mark, widest] : {std::pair{"{0}", "4294967"}, std::pair{"{1}", "100"}})
                if (const std::size_t at = text.find(mark); at != std::string::npos)
                    text.replace(at, 3, widest);
            EXPECT_LE(WidthOf(*style, text), gadget->GetRect().Width()) << gadget->GetLabel().GetName() << ": " << text;
        }
        for (const char* name : {"skippedreason", "checkreason"})
        {
            const Gadget* line = Launcher().FindGadgetByName(name);
            ASSERT_NE(line, nullptr) << name;
            // With its widest figure: three digits of a status or of
            // seconds, or the widest size a server can declare.
            for (const UpdateMessages::Entry& entry : UpdateMessages::All())
            {
                const std::string figure = entry.id == UpdateMessages::Id::kTooLarge
                                               ? DownloadCaption::SizeText(std::numeric_limits<std::uint64_t>::max())
                                               : "404";
                const std::string text = UpdateMessages::Text(entry.id, figure);
                EXPECT_LE(WidthOf(*line->GetTextStyle(0), text), line->GetRect().Width()) << name << ": " << text;
            }
        }
    }

    LauncherRunCanvas& RecordCanvas()
    {
        auto canvas = std::make_unique<LauncherRunCanvas>(*PeekStartedRenderer());
        LauncherRunCanvas& recording = *canvas;
        Canvas2D::ReplaceInstance(std::move(canvas));
        return recording;
    }

    SpecialFolderSandbox sandbox_{"tolvlauncher"};
    LauncherState state_;
    // The state the fixture starts and steps; scripts' commands act on
    // the launcher's one state record, so runs of scripts use that one.
    LauncherState* launcher_ = &state_;
    std::vector<std::string> log_;
    Uint32 windowId_ = 0;
    // Shift and Control as the pushed keys left them.
    Uint16 modifiers_ = KMOD_NONE;
};
