#pragma once

#include "game/app/DialogLine.h"
#include "game/app/VideoStreamPtr.h"
#include "game/interface/TextLayout.h"
#include "game/interface/Tween.h"

#include "VideoRenderer/VideoStreamTiming.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class GameSoundManager;
class ResourceManager;
class Text2D;
class TranslationTable;
class VisualEffectObject;

// The dialog database of the story transmissions, the dialog cutscenes'
// subtitles and the radio's recordings: every dialog of the dialog text
// file, keyed by the hash of its name, with the times of its timing file.
// Problems found while reading are listed in an error file in the user's
// data folder.
//
// It also plays the transmissions: a speaker's portrait video slides onto
// the screen inside a particle frame, plays with its voice and timed
// subtitles while the other sounds are ducked, and slides away. With movies
// switched off, or without the video, the dialog shows as text lines under
// the speaker's portrait quad, advanced line by line. Main thread only.
class DialogPlayer
{
public:
    // Where the portrait goes on screen, for a video of w x h pixels.
    struct PortraitRect
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        // The picture's height in 2D units at the resolution scale.
        float scaledHeight = 0.0f;
    };

    enum State : std::int32_t
    {
        kIdle = 0,
        // Waiting until the portrait stream is ready.
        kOpening = 1,
        kSlidingIn = 2,
        kPlaying = 3,
        kSlidingOut = 4,
    };

    static constexpr const char* kPortraitFormat = "Videos/Dialogs/D_%d.ogv";
    static constexpr const char* kEffectFile = "Particles/transmission.prt";
    static constexpr const char* kFrameTextureFile = "Textures/transmission.dds";
    static constexpr std::int32_t kStartSound = 110;
    static constexpr std::int32_t kEndSound = 111;
    static constexpr float kDuckFactor = 0.4f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr std::int32_t kSubtitleBoxQuad = 65;
    static constexpr std::uint32_t kSubtitleColour = 0xFFFFCC99u;
    // The effect keeps its size relative to this layout.
    static constexpr float kLayoutWidth = 1280.0f;
    static constexpr float kLayoutHeight = 720.0f;
    static constexpr const char* kDialogFile = "Localisation/Velmora.dat";
    static constexpr const char* kSubtitleFolder = "Videos/Subtitles/";
    static constexpr const char* kSubtitleExtension = ".rpf";
    static constexpr std::size_t kReservedErrors = 20;

    // Made on first use.
    static DialogPlayer& Instance();

    DialogPlayer();
    ~DialogPlayer();
    DialogPlayer(const DialogPlayer&) = delete;
    DialogPlayer& operator=(const DialogPlayer&) = delete;

    // Reads the dialog file and each dialog's timing file, through the
    // program's resource manager and translation table, replacing what was
    // loaded. False, with no dialog, when the file is missing or not a
    // dialog file; a file cut short keeps the dialogs before the cut.
    bool LoadTexts();
    bool LoadTexts(ResourceManager& files, TranslationTable& table);
    // Null when no dialog of that name was loaded.
    const DialogLines* FindLines(const char* name) const;
    // Gives the lines the times of the dialog's timing file when its line
    // count matches; a missing file leaves them at 0.
    void LoadSubtitles(ResourceManager& files, const String& name, DialogLines& lines);
    // Writes the error list, one line each, to ErrorFilePath of the
    // machine's name; nothing when the list is empty. False when the file
    // could not be written.
    bool WriteErrors(ResourceManager& files) const;
    const std::vector<String>& GetErrors() const { return errors_; }
    std::size_t GetDialogCount() const { return dialogs_.size(); }
    // Forgets every dialog and lets go of the playback's stream, tween,
    // textures and effect (game shutdown).
    void Clear();

    // "save://errors_" + the host name cut to [A-Za-z0-9._-] + ".txt": in the
    // user's data folder, never the installation folder.
    static String ErrorFilePath(const String& hostName);

    // Playback. The start and end sounds, the ducking and the lector
    // volume come from the sound manager; without one the dialogs play
    // silently at the default lector volume.
    void SetSoundManager(GameSoundManager* sounds) { sounds_ = sounds; }
    // A transmission starts only while this says the player's ship lives;
    // never without it.
    void SetShipAliveTest(std::function<bool()> shipAlive) { shipAlive_ = std::move(shipAlive); }
    // The clock the portrait videos, and the subtitles that follow them, play
    // by from the next transmission on: the system's unless set.
    void SetVideoTiming(VideoStreamTiming timing) { videoTiming_ = std::move(timing); }
    // The game's screen in pixels: the subtitle margin, the resolution scale
    // and the portrait's size follow it.
    void SetScreenSize(std::int32_t width, std::int32_t height);
    // 1280 / w up to 1280 pixels, 1.0 up to 1600, 0.8888889 up to 1900,
    // 0.8 above: the portrait keeps about its size on larger screens.
    static float ResolutionScale(std::int32_t widthPixels);
    // Loads the texts, the frame effect and texture; subtitles and text
    // lines are drawn with the font.
    void Init(Text2D* font);
    // Dialog "D_<number>". Mode 0 slides the portrait in from above, mode 1
    // shows it in place. Nothing unless the player's ship lives; a number
    // without dialog leaves none active.
    void Start(std::int32_t number, std::int32_t mode);
    // A text dialog's next line; after the last one the dialog ends.
    void NextLine();
    // Every frame over the flight and cutscene screens: the text line, or
    // the video's steps.
    void Draw();
    // The video's state machine, drawing as it goes.
    void Update();
    void UpdateTween(float seconds);
    void Pause();
    void Resume();
    // Ends a video dialog and restores the ducked volumes.
    void Stop();
    // Ends any dialog without touching the volumes: the caller restores
    // them, or the world is being reset.
    void Abort();

    bool IsMovieEnabled() const { return moviesEnabled_; }
    void SetMovieEnabled(bool enabled) { moviesEnabled_ = enabled; }
    float GetMovieScale() const { return movieScale_; }
    bool IsActive() const { return active_; }
    // The other sounds are ducked for the portrait video right now.
    bool IsDucked() const;
    bool IsPaused() const { return paused_; }
    bool IsVideo() const { return video_; }
    bool IsLoaded() const { return loaded_; }
    std::int32_t GetState() const { return state_; }
    std::int32_t GetMode() const { return mode_; }
    std::int32_t GetLineIndex() const { return lineIndex_; }
    std::int32_t GetCurrentDialog() const { return currentDialog_; }
    float GetResolutionScale() const { return resolutionScale_; }
    float GetMargin() const { return margin_; }
    // The shown line of a text dialog; null without one.
    const DialogLine* GetCurrentLine() const;
    // The line the subtitle shows at that time of the video, or null.
    const DialogLine* GetSubtitleAt(double milliseconds) const;
    VideoStream* GetStream() const { return stream_.get(); }
    // The portrait's top edge for a picture of that height.
    float GetPortraitY(float height) const;
    // Where the playing transmission's portrait lies once it slid in.
    const PortraitRect& GetPortrait() const { return portrait_; }
    // The lowest point, in 2D units, of the portrait and the room its lines
    // take while the dialog shows on screen; 0 while it shows nothing. The
    // HUD's texts at the top of the screen start below it.
    float GetShownBottom() const;
    // Something of the dialog shows on screen that Enter can skip: its
    // portrait sliding in or playing, or its line; not a transmission still
    // opening or already sliding away with its portrait and subtitle gone.
    bool IsShown() const;
    // How wide the subtitle's lines may run before they wrap, in 2D units.
    float GetSubtitleWidth() const;

private:
    void AddError(const char* what, const String& path);
    PortraitRect ComputePortrait() const;
    void StartSliding();
    void UpdatePlaying();
    void FinishPlaying();
    void DrawTextLine(const DialogLine& line);
    // The line broken into lines of the subtitle's width, centred under y.
    void DrawWrapped(const DialogLine& line, float y, bool subtitleColour);
    const TextLayout& LayOut(const DialogLine& line);
    float SubtitleTop(const PortraitRect& rect) const;
    // The subtitle's room below its top: its lines, at least two, and the
    // box's margin.
    float SubtitleRoom() const;
    void DrawSubtitle(const PortraitRect& rect);
    void DrawEffect(float x, float y) const;
    void RestartEffect() const;
    void PlaySound(std::int32_t soundId) const;
    void Duck() const;
    void RestoreVolumes() const;
    float LectorVolume() const;
    void EndPlayback();

    std::map<std::uint64_t, DialogLines> dialogs_;
    std::vector<String> errors_;

    std::int32_t state_ = kIdle;
    std::int32_t mode_ = 0;
    std::int32_t lineIndex_ = 0;
    bool active_ = false;
    bool paused_ = false;
    std::int32_t currentDialog_ = -1;
    std::uint64_t currentKey_ = 0;
    const DialogLines* currentLines_ = nullptr;
    Text2D* font_ = nullptr;
    VideoStreamPtr stream_;
    float movieScale_ = 1.0f;
    bool moviesEnabled_ = true;
    std::optional<Tween> tween_;
    RefHolder<DAL_Texture2D> frameTexture_;
    RefHolder<DAL_Texture2D> transmissionTexture_;
    bool video_ = false;
    bool loaded_ = false;
    std::int32_t screenWidth_ = 1280;
    std::int32_t screenHeight_ = 720;
    float margin_ = 5.0f / 1280.0f;
    float resolutionScale_ = 1.0f;
    PortraitRect portrait_;
    // The line last broken into lines, at the screen width it was broken for.
    TextLayout layout_;
    const DialogLine* laidOutLine_ = nullptr;
    std::int32_t laidOutWidth_ = 0;
    std::unique_ptr<VisualEffectObject> effect_;
    GameSoundManager* sounds_ = nullptr;
    std::function<bool()> shipAlive_;
    VideoStreamTiming videoTiming_ = VideoStreamTiming::System();
};
