#pragma once

#include "game/app/DialogLine.h"
#include "game/app/VideoStreamPtr.h"

#include "core/String.h"
#include "ui/Gadget.h"

#include <cstdint>

class GameSoundManager;
class Text2D;

// The campaigns' full-screen movies, letterboxed across the screen width
// over the game, with their sound at the lector volume and, for dialog
// cutscenes, the dialog's lines as subtitles. The mission logic prepares
// and starts a movie; the game's drawing updates it every frame and reads
// the stopped flag to leave the movie screen. Main thread only.
class MoviePlayer
{
public:
    static constexpr const char* kCutscenePrefix = "Videos/Cutscene/cutscene";
    static constexpr const char* kOutroPrefix = "Videos/Cutscene/outro";
    static constexpr const char* kDialogPrefix = "Videos/Cutscene/D_";
    static constexpr const char* kExtension = ".wmv";
    static constexpr std::int32_t kSubtitleFont = 1;
    // The plain quad behind the subtitle.
    static constexpr std::int32_t kSubtitleBoxQuad = 65;
    // Centred on x, bottom at y.
    static constexpr std::uint32_t kSubtitleAlignment = Gadget::kAlignCentreX | Gadget::kAlignBottom;
    static constexpr std::uint32_t kMovieDepth = 1;
    static constexpr float kMarginPixels = 5.0f;
    static constexpr float kSubtitleBaseline = 0.95f;

    // Made on first use.
    static MoviePlayer& Instance();

    MoviePlayer() = default;
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The movies play at its lector volume; at the default one without it.
    void SetSoundManager(const GameSoundManager* sounds) { sounds_ = sounds; }
    // The subtitle box's margin is five of these pixels.
    void SetScreenWidth(std::int32_t pixels);

    // prefix + number + ".wmv".
    static String FileName(const char* prefix, std::int32_t number);
    // Opens the movie without starting it; dialogNumber above 0 takes the
    // subtitles from dialog "D_<dialogNumber>". A movie that cannot be
    // opened leaves the player stopped.
    void PlayNumbered(const char* prefix, std::int32_t number, std::int32_t dialogNumber, bool flag);
    void Start();
    void Stop();
    // Every frame on the movie screen: notices the end, follows the lector
    // volume and draws the movie and its subtitle on a screen of that
    // aspect (height / width).
    void Update(float aspect);

    bool IsStopped() const { return stopped_; }
    const DialogLines* GetSubtitles() const { return subtitles_; }
    VideoStream* GetStream() const { return stream_.get(); }
    float GetMargin() const { return margin_; }

private:
    float Volume() const;
    void DrawSubtitle(const DialogLine& line, float aspect) const;

    VideoStreamPtr stream_;
    bool stopped_ = true;
    const DialogLines* subtitles_ = nullptr;
    Text2D* subtitleFont_ = nullptr;
    float margin_ = kMarginPixels / 1280.0f;
    const GameSoundManager* sounds_ = nullptr;
};
