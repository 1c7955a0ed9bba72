#pragma once

#include "VideoRenderer/VideoStreamInfo.h"
#include "VideoRenderer/VideoStreamTiming.h"

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>

// States shared by every stream kind; 1 and 4 are not used.
enum VideoStreamState : std::int32_t
{
    VS_FAILED = -1,
    VS_CREATED = 0,
    VS_READY = 2,
    VS_PLAYING = 3,
    VS_PAUSED = 5,
    VS_FINISHED = 6,
    VS_CLOSING = 7,
    VS_CLOSED = 8,
};

// One video file decoded into pictures that the caller draws from two frame
// textures used in turn: the texture handed out this frame is written again
// only two frames later, so the renderer may still read the previous one.
// Every stream registers itself with the VideoManager while it lives. All
// operations belong to the caller's (main) thread.
class VideoStream
{
public:
    // The frame textures' format: R8G8B8A8_UNORM with bit 17 set.
    static constexpr DAL_FormatWord kFrameTextureFormat = 0x20013;
    // Write with discard.
    static constexpr std::uint32_t kFrameLockMode = 5;
    // How the lines that name a refused video file call it, and what they
    // say the game does without it.
    static constexpr const char* kFileKind = "Video";
    static constexpr const char* kWithoutIt = "the video is skipped";

    // "ogv" opens a Theora stream, "wmv" and "avi" one played by a filter
    // graph; any other extension (compared with case), or a stream that
    // turns out invalid, gives null. The caller disposes of
    // the result with Destroy. extra is handed on and not used.
    static VideoStream* Create(const char* path, bool audio, std::int32_t extra);
    // The same, pacing its pictures by the clock given: a test holds a video
    // at one moment with a clock of its own.
    static VideoStream* Create(const char* path, bool audio, std::int32_t extra, const VideoStreamTiming& timing);

    VideoStream();
    virtual ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    virtual void Destroy() = 0;
    virtual const VideoStreamInfo* GetInfo() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Rewind() = 0;
    virtual void Seek(std::uint32_t milliseconds) = 0;
    virtual bool IsFinished() = 0;
    virtual bool IsValid() = 0;
    virtual std::int32_t GetState() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual std::uint32_t GetPosition() = 0;
    // False for a texture narrower or lower than the picture, and when the
    // texture gives no memory to write.
    virtual bool CopyFrameToTexture(RefHolder<DAL_Texture2D>& texture, bool raw) = 0;
    // The picture as RGBA bytes (alpha 255), top row first, info.height rows.
    virtual bool CopyFrame(std::uint8_t* destination, std::uint32_t pitch, bool raw) = 0;
    virtual bool CopyFrameToTexture565(RefHolder<DAL_Texture2D>& texture) = 0;
    virtual bool CopyFrame565(std::uint16_t* destination, std::uint32_t pitch) = 0;
    virtual bool ReservedQuery() = 0;

    // Swaps to the other frame texture, copies the current picture into it
    // and hands it out; out stays empty while the stream has no size.
    RefHolder<DAL_Texture2D>& GetFrameTexture(RefHolder<DAL_Texture2D>& out);
    void SwapTextures(RefHolder<DAL_Texture2D>& out);
    // Makes both cleared frame textures once, on the VideoManager's device;
    // an odd picture height gets one more (zero) row.
    void CreateTextures();
    // Lets go of both frame textures; the next CreateTextures makes new ones.
    void ReleaseTextures();

protected:
    // The shared behaviour of the texture copies, for the implementations.
    bool CopyFrameToTextureBase(RefHolder<DAL_Texture2D>& texture, bool raw);
    bool CopyFrameToTexture565Base(RefHolder<DAL_Texture2D>& texture);

    VideoStreamInfo info_;

private:
    // Locks the texture when it holds the picture; null otherwise.
    void* LockForPicture(RefHolder<DAL_Texture2D>& texture, std::uint32_t* pitch);

    RefHolder<DAL_Texture2D> textures_[2];
    std::uint32_t textureIndex_ = 0;
};
