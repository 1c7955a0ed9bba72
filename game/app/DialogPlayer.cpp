/*
 * Loads the story dialogs with their subtitle times into a map keyed by name hash, then plays one
 * dialog at a time, either as a portrait video or as text lines. Start chooses the form and falls
 * back to text when movies are off or the stream is not usable. For a video, Draw calls Update
 * each frame, which moves state_ from kOpening through kSlidingIn and kPlaying to kSlidingOut and
 * back to kIdle; the slides advance only if UpdateTween is called as well. Whether other sounds
 * are ducked is worked out from that state, so volumes must be restored before the state is reset.
 * currentLines_ and laidOutLine_ point into the map and own nothing.
 */
#include "game/app/DialogPlayer.h"

#include "game/app/DialogTextFile.h"
#include "game/app/GameSoundManager.h"
#include "game/app/SubtitleTimingFile.h"
#include "game/interface/TranslationTable.h"
#include "game/world/HudQuads.h"

#include "app/Console.h"
#include "core/HostNames.h"
#include "core/MemoryStream.h"
#include "core/NameHash.h"
#include "scene/VisualEffectObject.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/Sprite2D.h"
#include "ui/Text2D.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace
{
    constexpr const char* kDialogCountMismatch = "[ERROR: Dialog lines count != subtitle lines count]: ";
    constexpr const char* kDialogFileCut = "[ERROR: Dialog file ends before its last dialog]: ";
    constexpr const char* kSubtitleFileCut = "[ERROR: Subtitle file ends before its last line]: ";

    // Compares ASCII ranges directly, so the result depends neither on the locale nor on whether
    // char is signed.
    bool IsHostNameCharacter(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    }

    // Alignment bits: centred on x with the top at y; centred both ways.
    constexpr std::uint32_t kDialogPortraitDepth = 1;
    constexpr float kDialogMarginPixels = 5.0f;
    // Vertical places are measured in screen widths, like the margin: 0.05 on a 1280-pixel-wide
    // screen is 64 pixels from the top.
    constexpr float kDialogTopPortraitY = 0.05f;
    constexpr float kDialogTextOffset = 0.03f;
    // The subtitle sits this many picture heights below the portrait's top.
    constexpr float kDialogSubtitleDrop = 1.1f;
    // Subtitle lines wrap at this many pixels of the 1280-pixel layout, a
    // width the eye reads across without losing the line; they keep room
    // for this many lines so that what lies below does not jump.
    constexpr float kDialogSubtitlePixels = 720.0f;
    constexpr float kDialogSubtitleRoomLines = 2.0f;

    String DialogNameOf(std::int32_t number)
    {
        // The longest result, "D_-2147483648", takes 14 bytes with its terminator, so the buffer
        // holds every 32-bit number.
        char name[32];
        std::snprintf(name, sizeof(name), "D_%d", number);
        return String(name);
    }

    // The pointer is borrowed from the stream and is good only while the stream lives. Null data
    // comes with size 0, so the readers see an empty file.
    const std::uint8_t* DialogFileBytes(const std::unique_ptr<MemoryStream>& stream, std::size_t& size)
    {
        const auto* data = static_cast<const std::uint8_t*>(stream->GetData());
        size = data != nullptr ? static_cast<std::size_t>(stream->Size()) : 0;
        return data;
    }
}

DialogPlayer& DialogPlayer::Instance()
{
    static DialogPlayer player;
    // A static initialiser runs once, so the variables are registered on the first call only; if
    // no console exists at that moment, later calls do not try again. The console receives
    // pointers to the player's own fields, which stay valid because the player is static too.
    static const bool registered = [] {
        if (Console* console = GetConsole())
        {
            console->RegisterFloat("movie.scale", "Scale of in-game movie", &player.movieScale_);
            console->RegisterBool("movie.enable", "Enable in-game movie", &player.moviesEnabled_);
        }
        return true;
    }();
    static_cast<void>(registered);
    return player;
}

DialogPlayer::DialogPlayer()
{
    errors_.reserve(kReservedErrors);
    SetScreenSize(screenWidth_, screenHeight_);
}

// Defined here, where VisualEffectObject is a complete type; the header only declares it, and the
// unique_ptr cannot delete an incomplete type.
DialogPlayer::~DialogPlayer() = default;

bool DialogPlayer::LoadTexts()
{
    return LoadTexts(GetResourceManager(), GetTranslationTable());
}

bool DialogPlayer::LoadTexts(ResourceManager& files, TranslationTable& table)
{
    dialogs_.clear();
    // The layout cache compares line addresses. A newly loaded line could land on the address of
    // an old one and be drawn with the old text if this were kept.
    laidOutLine_ = nullptr;
    errors_.clear();
    const String path(kDialogFile);
    if (!files.FileExists(path, false))
        return false;
    const std::unique_ptr<MemoryStream> stream = files.ReadWholeFile(path);
    if (!stream)
        return false;
    std::size_t size = 0;
    const std::uint8_t* data = DialogFileBytes(stream, size);
    const DialogTextFile::Result result =
        DialogTextFile::Read(data, size, table, [this, &files](DialogRecord& dialog) {
            // The times must be filled in before the lines are moved into the map. If two dialogs
            // share a name, the later one replaces the earlier.
            LoadSubtitles(files, dialog.name, dialog.lines);
            dialogs_[HashName64(dialog.name.CStr())] = std::move(dialog.lines);
        });
    if (result == DialogTextFile::Result::kNotDialogFile)
        return false;
    if (result == DialogTextFile::Result::kCutShort)
        AddError(kDialogFileCut, path);
    // The result is ignored on purpose of the return value: texts that were read count as loaded
    // even when the error list could not be written.
    WriteErrors(files);
    return true;
}

// The returned pointer leads into the map. Adding other dialogs leaves it valid, while clearing
// the map or replacing that dialog's entry does not.
const DialogLines* DialogPlayer::FindLines(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = dialogs_.find(HashName64(name));
    return found != dialogs_.end() ? &found->second : nullptr;
}

void DialogPlayer::LoadSubtitles(ResourceManager& files, const String& name, DialogLines& lines)
{
    String path(kSubtitleFolder);
    path.Append(name);
    path.Append(String(kSubtitleExtension));
    // A dialog without a timing file is normal and is not listed as an error.
    if (!files.FileExists(path, false))
        return;
    const std::unique_ptr<MemoryStream> stream = files.ReadWholeFile(path);
    if (!stream)
        return;
    std::size_t size = 0;
    const std::uint8_t* data = DialogFileBytes(stream, size);
    std::vector<SubtitleTiming> timings;
    if (!SubtitleTimingFile::Read(data, size, timings))
    {
        AddError(kSubtitleFileCut, path);
        return;
    }
    // Times are matched to lines by position, so they are taken all or not at all: with 5 lines
    // and 4 timings, no line gets a time, since nothing tells which one is missing.
    if (timings.size() != lines.size())
    {
        AddError(kDialogCountMismatch, path);
        return;
    }
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        lines[index].start = timings[index].start;
        lines[index].end = timings[index].end;
    }
}

bool DialogPlayer::WriteErrors(ResourceManager& files) const
{
    if (errors_.empty())
        return true;
    String text;
    for (const String& error : errors_)
    {
        text.Append(error);
        text.Append("\n", 1);
    }
    return files.WriteFile(ErrorFilePath(GetComputerName()), text.CStr(), text.Length());
}

void DialogPlayer::Clear()
{
    loaded_ = false;
    dialogs_.clear();
    laidOutLine_ = nullptr;
    layout_.Clear();
    currentLines_ = nullptr;
    frameTexture_.Release();
    transmissionTexture_.Release();
    EndPlayback();
    effect_.reset();
}

String DialogPlayer::ErrorFilePath(const String& hostName)
{
    String path("save://errors_");
    for (std::uint32_t index = 0; index < hostName.Length(); ++index)
    {
        const char c = hostName.CStr()[index];
        if (IsHostNameCharacter(c))
            path.Append(&c, 1);
    }
    path.Append(String(".txt"));
    return path;
}

void DialogPlayer::AddError(const char* what, const String& path)
{
    String line(what);
    line.Append(path);
    errors_.push_back(std::move(line));
}

void DialogPlayer::SetScreenSize(std::int32_t width, std::int32_t height)
{
    // Both sizes are used as divisors later, so a zero or negative one is ignored and the previous
    // size stays in force.
    if (width <= 0 || height <= 0)
        return;
    screenWidth_ = width;
    screenHeight_ = height;
    margin_ = kDialogMarginPixels / static_cast<float>(width);
    resolutionScale_ = ResolutionScale(width);
}

// Pixel sizes are divided by this factor. A 640-pixel screen gives 2.0, which halves the picture;
// 1920 gives 0.8, which enlarges it by a quarter.
float DialogPlayer::ResolutionScale(std::int32_t widthPixels)
{
    if (widthPixels <= 0)
        return 1.0f;
    if (widthPixels <= 1280)
        return 1280.0f / static_cast<float>(widthPixels);
    if (widthPixels <= 1600)
        return 1.0f;
    if (widthPixels <= 1900)
        return 0.8888889f;
    return 0.8f;
}

void DialogPlayer::Init(Text2D* font)
{
    // Records that Init has run, not that the dialog file was found: the result of LoadTexts is
    // not looked at.
    loaded_ = true;
    errors_.reserve(kReservedErrors);
    font_ = font;
    state_ = kIdle;
    video_ = false;
    LoadTexts();
    effect_ = std::make_unique<VisualEffectObject>(kEffectFile, false, true);
    effect_->flags |= VisualEffectObject::kFlagNoCulling;
    // Looping lets the frame last as long as the portrait video, whatever its length.
    effect_->SetLooping(true);
    if (Canvas2D* canvas = Canvas2D::Instance())
        transmissionTexture_ = canvas->LoadTexture(kFrameTextureFile);
}

void DialogPlayer::Start(std::int32_t number, std::int32_t mode)
{
    // An unset test counts as no living ship, and it must be checked first because calling an
    // empty std::function throws.
    if (!shipAlive_ || !shipAlive_())
        return;
    PlaySound(kStartSound);
    // A dialog still running gives its ducked volumes back before it goes,
    // or they would stay down for good.
    if (IsDucked())
        RestoreVolumes();
    EndPlayback();
    mode_ = mode;
    const String name = DialogNameOf(number);
    // The lookup comes after the start sound and after the old dialog has ended, so a number
    // without a dialog still plays the sound and stops whatever was running.
    const DialogLines* lines = FindLines(name.CStr());
    if (lines == nullptr)
        return;
    active_ = true;
    currentDialog_ = number;
    currentKey_ = HashName64(name.CStr());
    currentLines_ = lines;
    lineIndex_ = 0;
    video_ = false;
    if (!moviesEnabled_)
        return;
    char path[64];
    std::snprintf(path, sizeof(path), kPortraitFormat, number);
    stream_.reset(VideoStream::Create(path, true, 0, videoTiming_));
    if (!stream_ || !stream_->IsValid())
    {
        stream_.reset();
        return;
    }
    video_ = true;
    state_ = kOpening;
}

// With two lines the index goes from 0 to 1, and the next call ends the dialog. A dialog without
// lines is active but shows nothing until this is called once. Videos ignore the call, as their
// subtitles follow the stream's position.
void DialogPlayer::NextLine()
{
    if (!active_ || video_)
        return;
    ++lineIndex_;
    if (currentLines_ == nullptr || lineIndex_ >= static_cast<std::int32_t>(currentLines_->size()))
        active_ = false;
}

const DialogLine* DialogPlayer::GetCurrentLine() const
{
    if (!active_ || currentLines_ == nullptr || lineIndex_ < 0 ||
        lineIndex_ >= static_cast<std::int32_t>(currentLines_->size()))
        return nullptr;
    return &(*currentLines_)[static_cast<std::size_t>(lineIndex_)];
}

const DialogLine* DialogPlayer::GetSubtitleAt(double milliseconds) const
{
    return currentLines_ != nullptr ? FindShownLine(*currentLines_, milliseconds) : nullptr;
}

// In mode 0 the top edge is fixed whatever the height. Otherwise it depends on the height and the
// screen's shape: a height of 0 on 1280 x 720 gives 0.25 * 720 / 1280 = 0.140625, a quarter of the
// way down the screen.
float DialogPlayer::GetPortraitY(float height) const
{
    if (mode_ == 0)
        return kDialogTopPortraitY;
    return (0.25f - height * 0.5f) * static_cast<float>(screenHeight_) / static_cast<float>(screenWidth_);
}

void DialogPlayer::Draw()
{
    if (!active_)
        return;
    if (moviesEnabled_ && video_)
    {
        Update();
        return;
    }
    if (const DialogLine* line = GetCurrentLine())
        DrawTextLine(*line);
}

void DialogPlayer::DrawTextLine(const DialogLine& line)
{
    // A positive speaker is used directly as the number of the portrait quad; zero or less means
    // text without a portrait.
    if (line.speaker > 0)
    {
        HudQuads& quads = HudQuads::Instance();
        const Vector4 size = quads.GetQuadSize(line.speaker);
        const float y = GetPortraitY(size.y);
        quads.DrawQuad(line.speaker, {0.5f - size.x * 0.5f, y, 0.0f, 0.0f}, false);
        DrawWrapped(line, y + size.y, false);
        return;
    }
    if (font_ == nullptr)
        return;
    // Centred both ways on the line's place, as a single line would be.
    const float y = GetPortraitY(0.0f) + kDialogTextOffset;
    // The text must be laid out before its height is known. DrawWrapped then finds the same line
    // in the cache and does not break it again.
    DrawWrapped(line, y - LayOut(line).GetHeight() * 0.5f, true);
}

void DialogPlayer::DrawWrapped(const DialogLine& line, float y, bool subtitleColour)
{
    if (font_ == nullptr)
        return;
    const Vector4 colour = font_->GetColor();
    if (subtitleColour)
        font_->SetColor(kSubtitleColour);
    LayOut(line);
    layout_.SetPosition(0.5f - GetSubtitleWidth() * 0.5f, y);
    layout_.Draw();
    // The font is the interface's: its own colour comes back afterwards.
    font_->SetColorVector(colour.x, colour.y, colour.z, colour.w);
}

// Breaks the text again only when the line, the screen width or the font differs from last time,
// so it is cheap to call several times a frame. The line is recognised by its address, not its
// text. The reference returned is to the one shared layout, which the next different line
// overwrites.
const TextLayout& DialogPlayer::LayOut(const DialogLine& line)
{
    if (laidOutLine_ != &line || laidOutWidth_ != screenWidth_ || layout_.GetFont() != font_)
    {
        layout_.SetText(font_, line.text, GetSubtitleWidth(), false, false, true);
        laidOutLine_ = &line;
        laidOutWidth_ = screenWidth_;
    }
    return layout_;
}

// At 1280 pixels this is 720 / 1 / 1280 = 0.5625. At 1920 the scale of 0.8 widens the lines to 900
// pixels, which is 0.46875 of the screen.
float DialogPlayer::GetSubtitleWidth() const
{
    return kDialogSubtitlePixels / resolutionScale_ / static_cast<float>(screenWidth_);
}

void DialogPlayer::Update()
{
    switch (state_)
    {
    case kOpening:
        // A stream that failed has left VS_CREATED as well, so it passes here; UpdatePlaying later
        // sees VS_FAILED and ends the dialog in the usual way.
        if (stream_ && stream_->GetState() != VS_CREATED)
            StartSliding();
        break;
    case kSlidingIn:
    {
        Vector4 position;
        Vector4 corner;
        // Get returning false, or no tween at all, means the slide is over. The tween is only read
        // here; UpdateTween moves it on.
        if (tween_ && tween_->Get(position, corner))
        {
            DrawEffect(position.x, position.y);
            break;
        }
        state_ = kPlaying;
        if (stream_)
        {
            // Playback starts only now, so the voice and the subtitle clock begin when the
            // portrait has arrived.
            stream_->CreateTextures();
            stream_->Play();
        }
        break;
    }
    case kPlaying:
        UpdatePlaying();
        break;
    case kSlidingOut:
    {
        Vector4 position;
        Vector4 corner;
        if (tween_ && tween_->Get(position, corner))
        {
            DrawEffect(position.x, position.y);
            break;
        }
        tween_.reset();
        // The dialog counts as active until the slide out has ended, although its stream has been
        // gone since FinishPlaying.
        active_ = false;
        paused_ = false;
        state_ = kIdle;
        break;
    }
    default:
        break;
    }
}

DialogPlayer::PortraitRect DialogPlayer::ComputePortrait() const
{
    PortraitRect rect;
    const VideoStreamInfo* info = stream_ ? stream_->GetInfo() : nullptr;
    // Without a picture size the rectangle stays all zero, which also keeps the division by
    // scaledWidth below from dividing by zero.
    if (info == nullptr || info->width == 0 || info->height == 0)
        return rect;
    const float scaledWidth = std::round(static_cast<float>(info->width) / resolutionScale_);
    const float scaledHeight = std::round(static_cast<float>(info->height) / resolutionScale_);
    // A video 256 pixels wide at movie scale 1 takes 256 / 1280 = 0.2 of a 1280-pixel screen, from
    // x 0.4 to 0.6. At 1920 it becomes 320 pixels, or about 0.167. The height uses the same unit,
    // so the picture keeps its shape.
    const float width = movieScale_ * scaledWidth / static_cast<float>(screenWidth_);
    const float height = width * scaledHeight / scaledWidth;
    rect.x0 = 0.5f - width * 0.5f;
    rect.y0 = GetPortraitY(height);
    rect.x1 = rect.x0 + width;
    rect.y1 = rect.y0 + height;
    // Leaves out movieScale_, so changing the movie scale does not move the subtitle.
    rect.scaledHeight = scaledHeight / static_cast<float>(screenWidth_);
    return rect;
}

void DialogPlayer::StartSliding()
{
    Duck();
    stream_->SetVolume(LectorVolume());
    video_ = true;
    // Worked out once and kept, because FinishPlaying needs the rectangle after the stream, and
    // with it the picture size, is gone.
    portrait_ = ComputePortrait();
    const float height = portrait_.y1 - portrait_.y0;
    // Mode 0 starts one full height above the screen's top edge. The other mode starts at its
    // final place, so only the effect shows that something is arriving.
    const float startY = mode_ == 0 ? -height : portrait_.y0;
    tween_.emplace(portrait_.x0, startY, portrait_.x0, portrait_.y0, portrait_.x1, portrait_.y1, kSlideSeconds, true);
    RestartEffect();
    state_ = kSlidingIn;
}

void DialogPlayer::UpdatePlaying()
{
    // A missing, finished or failed stream all end the same way, so the ducked volumes come back
    // in each case.
    if (!stream_ || stream_->IsFinished() || stream_->GetState() == VS_FAILED)
    {
        FinishPlaying();
        return;
    }
    RefHolder<DAL_Texture2D> frame;
    stream_->GetFrameTexture(frame);
    // There may be no picture for this frame; the effect and the subtitle are drawn all the same.
    if (frame)
    {
        const float size[2] = {portrait_.x1 - portrait_.x0, portrait_.y1 - portrait_.y0};
        Sprite2D sprite(size, frame, transmissionTexture_);
        sprite.SetDepth(kDialogPortraitDepth);
        // A pivot of zero makes the position below the sprite's top left corner, matching x0 and
        // y0 of the portrait.
        sprite.SetPivot(0.0f, 0.0f);
        sprite.DrawAtXY(portrait_.x0, portrait_.y0);
    }
    DrawEffect(portrait_.x0, portrait_.y0);
    DrawSubtitle(portrait_);
    // Held until the next frame's picture replaces it.
    frameTexture_ = frame;
}

void DialogPlayer::FinishPlaying()
{
    tween_.reset();
    stream_.reset();
    const float height = portrait_.y1 - portrait_.y0;
    // In mode 0 the portrait leaves upwards: a height of 0.2 and a top of 0.05 give an end point
    // of -0.25. Otherwise start and end are the same point, and the tween merely times the effect
    // before the dialog ends.
    if (mode_ == 0)
        tween_.emplace(portrait_.x0, 0.0f, portrait_.x0, -(height + portrait_.y0), portrait_.x1, portrait_.y0,
                       kSlideSeconds, false);
    else
        tween_.emplace(portrait_.x0, portrait_.y0, portrait_.x0, portrait_.y0, portrait_.x1, portrait_.y0,
                       kSlideSeconds, false);
    RestartEffect();
    state_ = kSlidingOut;
    PlaySound(kEndSound);
    // Needs no IsDucked test: this is reached only from kPlaying, and StartSliding has ducked the
    // volumes before that.
    RestoreVolumes();
}

// In mode 0 a scaled height of 0.2 gives 0.2 * 1.1 + 0.05 = 0.27, just under a portrait that ends
// at 0.25 when the movie scale is 1.
float DialogPlayer::SubtitleTop(const PortraitRect& rect) const
{
    return rect.scaledHeight * kDialogSubtitleDrop + GetPortraitY(rect.scaledHeight);
}

float DialogPlayer::SubtitleRoom() const
{
    const float lineHeight = font_ != nullptr ? font_->GetHeight("0", 1) : 0.0f;
    return std::max(layout_.GetHeight(), kDialogSubtitleRoomLines * lineHeight) + margin_;
}

float DialogPlayer::GetShownBottom() const
{
    if (!active_)
        return 0.0f;
    // While the stream is opening, portrait_ may still hold the previous transmission's rectangle,
    // so nothing is reported until StartSliding has set it.
    if (moviesEnabled_ && video_)
        return state_ == kOpening || state_ == kIdle ? 0.0f : SubtitleTop(portrait_) + SubtitleRoom();
    const DialogLine* line = GetCurrentLine();
    if (line == nullptr)
        return 0.0f;
    if (line->speaker > 0)
    {
        const Vector4 size = HudQuads::Instance().GetQuadSize(line->speaker);
        return GetPortraitY(size.y) + size.y + SubtitleRoom();
    }
    return GetPortraitY(0.0f) + kDialogTextOffset + SubtitleRoom();
}

bool DialogPlayer::IsShown() const
{
    // GetShownBottom still gives a position during kSlidingOut, so for videos the states are
    // tested directly.
    if (moviesEnabled_ && video_)
        return active_ && (state_ == kSlidingIn || state_ == kPlaying);
    return GetShownBottom() > 0.0f;
}

void DialogPlayer::DrawSubtitle(const PortraitRect& rect)
{
    if (font_ == nullptr || !stream_)
        return;
    // Follows the stream's own position rather than a separate timer, so a pause holds the
    // subtitle as well.
    const DialogLine* line = GetSubtitleAt(static_cast<double>(stream_->GetPosition()));
    if (line == nullptr)
        return;
    const float y = SubtitleTop(rect);
    const TextLayout& layout = LayOut(*line);
    // The box holds the widest line, centred as the lines are.
    float widest = 0.0f;
    // A centred line has its offset free on both sides, so its width is the full width less twice
    // the offset: 0.5625 with an offset of 0.1 leaves 0.3625.
    for (const TextLayout::Line& laidOut : layout.GetLines())
        widest = std::max(widest, GetSubtitleWidth() - 2.0f * laidOut.offset);
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadDepth(kSubtitleBoxQuad, 1);
    quads.SetQuadSize(kSubtitleBoxQuad, 2.0f * margin_ + widest, 2.0f * margin_ + layout.GetHeight());
    quads.DrawQuad(kSubtitleBoxQuad, {0.5f - widest * 0.5f - margin_, y - margin_, 0.0f, 0.0f}, false);
    DrawWrapped(*line, y, true);
}

void DialogPlayer::DrawEffect(float x, float y) const
{
    Canvas2D* canvas = Canvas2D::PeekInstance();
    if (!effect_ || canvas == nullptr || canvas->GetCurrentLayer() == nullptr)
        return;
    const float aspect = static_cast<float>(screenHeight_) / static_cast<float>(screenWidth_);
    const float scaleX = kLayoutWidth / static_cast<float>(screenWidth_) / resolutionScale_;
    // The screen height cancels out, leaving 720 / width / scale. On 1280 x 720 the scales are 1
    // and 0.5625; on 1920 x 1080 they are about 0.833 and 0.469, the same proportion.
    const float scaleY = aspect * kLayoutHeight / static_cast<float>(screenHeight_) / resolutionScale_;
    // Drawn outside the scene, so the effect is stepped here.
    effect_->Update();
    effect_->UpdateTransform();
    effect_->Render();
    effect_->Draw2D(canvas->GetCurrentLayer(), x, y, scaleX, scaleY);
}

void DialogPlayer::RestartEffect() const
{
    if (effect_)
        effect_->Restart(0);
}

void DialogPlayer::UpdateTween(float seconds)
{
    if (tween_)
        tween_->Update(seconds);
}

// Derived from the playback state instead of a flag of its own. Callers must therefore ask before
// they change that state: Start and Stop ask before EndPlayback, and Pause before it sets paused_.
bool DialogPlayer::IsDucked() const
{
    return active_ && video_ && !paused_ && (state_ == kSlidingIn || state_ == kPlaying);
}

// Only volumes that were ducked are restored and ducked again: a dialog
// still opening, or already sliding out, leaves the player's volumes alone.
void DialogPlayer::Pause()
{
    // Text dialogs and a portrait sliding out have no stream, so they cannot be paused.
    if (!stream_ || paused_)
        return;
    stream_->Pause();
    if (IsDucked())
        RestoreVolumes();
    paused_ = true;
}

void DialogPlayer::Resume()
{
    if (!paused_)
        return;
    // Must be cleared first, since IsDucked is false while paused_ is set.
    paused_ = false;
    if (!IsDucked())
        return;
    Duck();
    // During the slide in the stream has not been started yet; Update starts it when the slide
    // ends.
    if (stream_ && state_ == kPlaying)
    {
        stream_->SetVolume(LectorVolume());
        stream_->Play();
    }
}

void DialogPlayer::Stop()
{
    if (!video_ || !active_)
        return;
    if (IsDucked())
        RestoreVolumes();
    EndPlayback();
}

void DialogPlayer::Abort()
{
    EndPlayback();
}

// Leaves the volumes, video_ and the current lines as they are. A caller that wants the volumes
// back has to restore them first, because afterwards IsDucked is false.
void DialogPlayer::EndPlayback()
{
    tween_.reset();
    stream_.reset();
    active_ = false;
    paused_ = false;
    state_ = kIdle;
}

void DialogPlayer::PlaySound(std::int32_t soundId) const
{
    if (sounds_ != nullptr)
        sounds_->PlaySound(soundId);
}

// StartSliding and Resume call this. RestoreVolumes undoes it on pause, stop, restart or the
// video's end, but not on Abort or Clear.
void DialogPlayer::Duck() const
{
    if (sounds_ != nullptr)
        sounds_->DuckVolumes(kDuckFactor);
}

void DialogPlayer::RestoreVolumes() const
{
    if (sounds_ != nullptr)
        sounds_->RestoreVolumes();
}

float DialogPlayer::LectorVolume() const
{
    return sounds_ != nullptr ? sounds_->GetLectorVolume() : GameSoundManager::kDefaultLectorVolume;
}
