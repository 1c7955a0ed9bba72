/*
 * Plays one movie at a time from a numbered file and draws its subtitles over it. PlayNumbered
 * opens the stream, Start sets it running, and Update, called for each frame, draws the picture
 * and closes the stream once it has finished or failed. Start and Update do nothing unless stream_
 * is set and stopped_ is false, so both are kept in step.
 */
#include "game/app/MoviePlayer.h"

#include "game/app/DialogPlayer.h"
#include "game/app/GameSoundManager.h"
#include "game/app/VideoRect.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"

#include "ui/Text2D.h"

#include <cstdio>

namespace
{
    constexpr std::uint32_t kMovieSubtitleColour = 0xFFFFFFFFu;
}

MoviePlayer& MoviePlayer::Instance()
{
    static MoviePlayer player;
    return player;
}

void MoviePlayer::SetScreenWidth(std::int32_t pixels)
{
    // The margin is a fraction of the screen's width. A width of zero or less leaves the former
    // margin and avoids a division by zero.
    if (pixels > 0)
        margin_ = kMarginPixels / static_cast<float>(pixels);
}

String MoviePlayer::FileName(const char* prefix, std::int32_t number)
{
    char name[300];
    std::snprintf(name, sizeof(name), "%s%i%s", prefix != nullptr ? prefix : "", number, kExtension);
    return String(name);
}

void MoviePlayer::PlayNumbered(const char* prefix, std::int32_t number, std::int32_t dialogNumber, bool flag)
{
    // The old movie is let go first, and stopped_ stays true until the new stream has proved
    // valid, so after a failed opening Start and Update have nothing to play.
    stream_.reset();
    stopped_ = true;
    const String name = FileName(prefix, number);
    subtitles_ = nullptr;
    // Dialog number 0 means no subtitles; 7 looks up the lines of "D_7".
    if (dialogNumber != 0)
    {
        char dialogName[32];
        std::snprintf(dialogName, sizeof(dialogName), "D_%d", dialogNumber);
        subtitles_ = DialogPlayer::Instance().FindLines(dialogName);
        subtitleFont_ = InterfaceManager::Instance().FindFont(kSubtitleFont);
    }
    stream_.reset(VideoStream::Create(name.CStr(), true, flag ? 1 : 0));
    if (!stream_ || !stream_->IsValid())
    {
        stream_.reset();
        return;
    }
    stream_->CreateTextures();
    stopped_ = false;
}

void MoviePlayer::Start()
{
    if (!stream_ || stopped_)
        return;
    stream_->SetVolume(Volume());
    stream_->Play();
}

void MoviePlayer::Stop()
{
    stream_.reset();
    stopped_ = true;
}

void MoviePlayer::Update(float aspect)
{
    if (!stream_ || stopped_)
        return;
    if (stream_->IsFinished() || stream_->GetState() == VS_FAILED)
    {
        Stop();
        return;
    }
    // Set again for each frame, so that a change of the lector volume is heard while the movie
    // runs.
    stream_->SetVolume(Volume());
    RefHolder<DAL_Texture2D> frame;
    stream_->GetFrameTexture(frame);
    if (const VideoStreamInfo* info = stream_->GetInfo())
        DrawVideoFrame(frame, FullWidthVideoRect(info->width, info->height, aspect), kMovieDepth);
    if (subtitles_ == nullptr)
        return;
    // The line is chosen by the stream's own position rather than by a separate clock, so the
    // subtitles stay with the picture. Nothing is drawn when no line is found for that position.
    if (const DialogLine* line = FindShownLine(*subtitles_, static_cast<double>(stream_->GetPosition())))
        DrawSubtitle(*line, aspect);
}

float MoviePlayer::Volume() const
{
    return sounds_ ? sounds_->GetLectorVolume() : GameSoundManager::kDefaultLectorVolume;
}

void MoviePlayer::DrawSubtitle(const DialogLine& line, float aspect) const
{
    if (subtitleFont_ == nullptr)
        return;
    float size[2] = {0.0f, 0.0f};
    subtitleFont_->MeasureWide(line.text, -1, size);
    const float textWidth = size[0];
    const float textHeight = size[1];
    const float baseline = aspect * kSubtitleBaseline;
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadDepth(kSubtitleBoxQuad, 1);
    quads.SetQuadSize(kSubtitleBoxQuad, 2.0f * margin_ + textWidth, 2.0f * margin_ + textHeight);
    // The box is centred on 0.5 like the text: with a text width of 0.4 and a margin of 0.01 it
    // starts at 0.29 and is 0.42 wide. It is drawn before the text, which would otherwise be
    // covered.
    quads.DrawQuad(kSubtitleBoxQuad,
                   {0.5f - textWidth * 0.5f - margin_, baseline - textHeight - margin_, 0.0f, 0.0f}, false);
    // The font comes from the interface manager and is not this player's own, so its colour is
    // kept here and put back after drawing.
    const Vector4 colour = subtitleFont_->GetColor();
    subtitleFont_->SetColor(kMovieSubtitleColour);
    subtitleFont_->DrawWideTextAt(0.5f, baseline, kSubtitleAlignment, line.text);
    subtitleFont_->SetColorVector(colour.x, colour.y, colour.z, colour.w);
}
