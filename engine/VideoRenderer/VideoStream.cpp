/*
 * Picks the stream kind by file extension and holds what the kinds share: registration with the
 * manager and the pair of frame textures. For each picture GetFrameTexture makes the textures if
 * needed, turns to the other one and has the stream copy its picture into it. The copy comes back
 * here through the base helpers, which lock the texture, call the stream's own CopyFrame and
 * unlock it again.
 */
#include "VideoRenderer/VideoStream.h"

#include "VideoRenderer/VideoManager.h"
#include "VideoRenderer/VideoStreamDirectShow.h"
#include "VideoRenderer/VideoStreamTheora.h"

#include "dal/DAL_Device.h"

#include <cstring>
#include <utility>

VideoStream* VideoStream::Create(const char* path, bool audio, std::int32_t extra)
{
    return Create(path, audio, extra, VideoStreamTiming::System());
}

VideoStream* VideoStream::Create(const char* path, bool audio, std::int32_t extra, const VideoStreamTiming& timing)
{
    // The last dot counts, so "a.ogv.wmv" is a wmv. With a dot only in a folder name, as in
    // "dir.x/movie", the extension becomes "x/movie", which matches nothing and gives null.
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    if (dot == nullptr)
        return nullptr;
    const char* extension = dot + 1;
    VideoStream* stream = nullptr;
    if (std::strcmp(extension, "ogv") == 0)
        stream = new VideoStreamTheora(path, audio, extra, timing, &CreateUserStreamVideoSound);
    else if (std::strcmp(extension, "wmv") == 0 || std::strcmp(extension, "avi") == 0)
    {
        DirectShowStreamSetup setup = DirectShowStreamSetup::System();
        // Only the pacing of the copies follows the caller's clock; the graph keeps the system
        // clock to present by.
        setup.timing = timing;
        stream = new VideoStreamDirectShow(path, audio, extra, std::move(setup));
    }
    else
        return nullptr;
    // The constructors cannot return a failure, so a file that did not open shows up here.
    if (!stream->IsValid())
    {
        delete stream;
        return nullptr;
    }
    return stream;
}

VideoStream::VideoStream() { VideoManager::Instance()->Register(this); }

VideoStream::~VideoStream()
{
    // Off the list first, so a device loss no longer reaches this stream while its textures go.
    VideoManager::Instance()->Unregister(this);
    ReleaseTextures();
}

void VideoStream::ReleaseTextures()
{
    textures_[0].Release();
    textures_[1].Release();
}

RefHolder<DAL_Texture2D>& VideoStream::GetFrameTexture(RefHolder<DAL_Texture2D>& out)
{
    CreateTextures();
    SwapTextures(out);
    // The result of the copy is not passed on; only an empty out tells the caller that there is no
    // texture.
    if (out)
        CopyFrameToTexture(out, false);
    return out;
}

void VideoStream::SwapTextures(RefHolder<DAL_Texture2D>& out)
{
    // Flips between 0 and 1 on each call, even while the textures are empty; out then becomes
    // empty too.
    textureIndex_ ^= 1;
    out = textures_[textureIndex_];
}

void VideoStream::CreateTextures()
{
    if (textures_[0])
        return;
    const VideoStreamInfo* info = GetInfo();
    DAL_Device* device = VideoManager::Instance()->GetDevice();
    // Nothing is remembered about a missing size or device, so the next call simply tries again.
    if (info == nullptr || info->width == 0 || info->height == 0 || device == nullptr)
        return;
    const std::uint32_t width = info->width;
    // Rounds up to an even number: 255 becomes 256, and 256 stays 256.
    const std::uint32_t height = (info->height + 1) & ~1u;
    for (RefHolder<DAL_Texture2D>& texture : textures_)
    {
        device->CreateTexture2D(&texture, width, height, 1, kFrameTextureFormat, true, false, false, false, 0, 0);
        if (!texture)
            continue;
        std::uint32_t pitch = 0;
        auto* rows = static_cast<std::uint8_t*>(texture->Lock(kFrameLockMode, 0, &pitch));
        if (rows == nullptr)
            continue;
        // Cleared row by row because the pitch may be larger than width * 4.
        for (std::uint32_t row = 0; row < height; ++row)
            std::memset(rows + std::size_t{row} * pitch, 0, std::size_t{width} * 4);
        texture->Unlock(0);
    }
}

void* VideoStream::LockForPicture(RefHolder<DAL_Texture2D>& texture, std::uint32_t* pitch)
{
    // A larger texture is accepted, as an odd picture height makes the stream's own textures one
    // row higher than the picture.
    if (!texture || texture->GetWidth() < info_.width || texture->GetHeight() < info_.height)
        return nullptr;
    return texture->Lock(kFrameLockMode, 0, pitch);
}

bool VideoStream::CopyFrameToTextureBase(RefHolder<DAL_Texture2D>& texture, bool raw)
{
    std::uint32_t pitch = 0;
    void* pixels = LockForPicture(texture, &pitch);
    if (pixels == nullptr)
        return false;
    // The result is kept so that the texture is unlocked whether or not the copy succeeded.
    const bool copied = CopyFrame(static_cast<std::uint8_t*>(pixels), pitch, raw);
    texture->Unlock(0);
    return copied;
}

bool VideoStream::CopyFrameToTexture565Base(RefHolder<DAL_Texture2D>& texture)
{
    std::uint32_t pitch = 0;
    void* pixels = LockForPicture(texture, &pitch);
    if (pixels == nullptr)
        return false;
    const bool copied = CopyFrame565(static_cast<std::uint16_t*>(pixels), pitch);
    texture->Unlock(0);
    return copied;
}
