/*
 * Plays a folder's videos one after the other, driven by a call of Update per frame. Load only
 * builds the list and selects the first entry; PlayNext has to be called to open it, after which
 * Update waits for the stream, plays it and draws its frames. Advance is the common way on, for a
 * video's end, a failed stream and a skip.
 */
#include "game/app/IntroPlaylist.h"

#include "game/app/GameSoundManager.h"
#include "game/app/VideoRect.h"

#include "ui/Canvas2D.h"
#include "vfs/FileQuery.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <strings.h>

#include <cstring>

IntroPlaylist& IntroPlaylist::Instance()
{
    static IntroPlaylist playlist;
    return playlist;
}

IntroPlaylist::~IntroPlaylist() = default;

void IntroPlaylist::Load(const String& folder)
{
    fileNames_.clear();
    stream_.reset();
    currentIndex_ = -1;
    state_ = kIdle;
    active_ = false;
    finished_ = false;

    FileQuery query;
    query.path = Path::Normalized(folder);
    query.type = ST_FILE;
    query.recursion = SO_FLAT;
    query.order = SO_ASCENDING;
    query.sortKey = SB_PATH;
    std::vector<FileInfo> files;
    if (!GetResourceManager().FindFiles(query, files))
    {
        // Without this a caller waiting for IsFinished would wait on a list that was never built.
        finished_ = true;
        return;
    }
    const String extension(kExtension);
    for (const FileInfo& file : files)
    {
        if (Path::HasExtension(file.name, extension))
            fileNames_.push_back(file.name);
    }
    if (!fileNames_.empty())
        currentIndex_ = 0;
}

void IntroPlaylist::PlayNext()
{
    if (currentIndex_ < 0)
    {
        active_ = false;
        // A listing that worked but held no matching file is finished here, not in Load.
        if (fileNames_.empty())
            finished_ = true;
        return;
    }
    const String& name = fileNames_[static_cast<std::size_t>(currentIndex_)];
    // The comparison ignores case, so "Videos/Intro/Intro2.wmv" matches the lower-case prefix.
    const bool flagged = strncasecmp(name.CStr(), kFlaggedPrefix, std::strlen(kFlaggedPrefix)) == 0;
    stream_.reset(VideoStream::Create(name.CStr(), true, flagged ? 1 : 0));
    if (stream_ && stream_->IsValid())
    {
        state_ = kOpened;
        active_ = true;
        return;
    }
    stream_.reset();
    active_ = false;
    state_ = kDone;
    finished_ = true;
}

void IntroPlaylist::Update(float aspect)
{
    if (!active_)
        return;
    switch (state_)
    {
    case kOpened:
        // A stream that fails while opening counts as shown.
        if (stream_->GetState() == VS_FAILED)
        {
            Advance();
        }
        else if (stream_->GetState() != VS_CREATED)
        {
            stream_->CreateTextures();
            stream_->SetVolume(Volume());
            // Drawing starts with the next call, once the state is kPlaying.
            state_ = kPlaying;
            stream_->Play();
        }
        break;
    case kPlaying:
        if (stream_->IsFinished() || stream_->GetState() == VS_FAILED)
        {
            Advance();
        }
        else
        {
            RefHolder<DAL_Texture2D> frame;
            stream_->GetFrameTexture(frame);
            const VideoStreamInfo* info = stream_->GetInfo();
            if (info != nullptr)
                DrawVideoFrame(frame, FullWidthVideoRect(info->width, info->height, aspect), Canvas2D::kBeginDepth);
        }
        break;
    // Reached one call after the last video ended, since Advance sets only the state; Skip sets
    // finished_ at once instead.
    case kDone:
        finished_ = true;
        break;
    default:
        break;
    }
}

void IntroPlaylist::Skip()
{
    if (!active_)
        return;
    Advance();
    if (state_ == kDone)
        finished_ = true;
}

void IntroPlaylist::Clear()
{
    stream_.reset();
    fileNames_.clear();
}

void IntroPlaylist::Advance()
{
    stream_.reset();
    if (HasNext())
    {
        ++currentIndex_;
        PlayNext();
    }
    else
    {
        state_ = kDone;
    }
}

bool IntroPlaylist::HasNext() const
{
    // The sign is tested first because -1 cast to size_t and increased by one wraps to 0, which
    // would pass for a next video. With three files, index 1 has a next one (2 < 3) and index 2
    // has none.
    return currentIndex_ >= 0 && static_cast<std::size_t>(currentIndex_) + 1 < fileNames_.size();
}

float IntroPlaylist::Volume() const
{
    return sounds_ ? sounds_->GetLectorVolume() : GameSoundManager::kDefaultLectorVolume;
}
