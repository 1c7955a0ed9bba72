/*
 * Loads an icon through the resource manager, decodes it to RGBA and keeps it as an SDL surface.
 * The constructor does all the reading, and each failure returns before surface_ is set, so a null
 * surface marks a failed load. The cursor is built from that surface only when first asked for.
 */
#include "app/WindowIcon.h"

#include "app/IconFile.h"
#include "app/PngRgba.h"
#include "app/RgbaImage.h"

#include "platform/SdlIcon.h"

#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include "core/MemoryManager.h"
#include "core/OpenMode.h"

#include <memory>

namespace
{
    // Far above any real icon file; keeps a stray huge file out of memory.
    constexpr std::uint64_t kMaxIconFileSize = 16u << 20;

    struct IconBytesDeleter
    {
        // The block comes from MemoryManager::Alloc, so it must go back there and not to delete.
        void operator()(std::uint8_t* block) const { MemoryManager::Free(block); }
    };

    bool ReadIconFile(Stream& stream, RgbaImage& image)
    {
        const std::uint64_t size = stream.Size();
        // The upper bound also makes the narrowing to 32 bits below lossless.
        if (size == 0 || size > kMaxIconFileSize)
            return false;
        const auto length = static_cast<std::uint32_t>(size);
        std::unique_ptr<std::uint8_t, IconBytesDeleter> bytes(static_cast<std::uint8_t*>(MemoryManager::Alloc(length)));
        if (!bytes || stream.Read(bytes.get(), length) != length)
            return false;
        return IconFile::Read(bytes.get(), length, WindowIcon::kSmallIconSize, image);
    }
}

WindowIcon::WindowIcon(const String& path, std::int32_t hotspotX, std::int32_t hotspotY)
{
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!GetResourceManager().Open(path, OpenMode::kRead, stream, format) || !stream)
        return;

    RgbaImage image;
    const bool iconFile = Path::GetExtension(path) == String("ico");
    const bool read = ReadImage(*stream, iconFile, image);
    stream->Close();
    stream.reset();
    if (!read)
        return;
    if (iconFile)
    {
        // Replaces the hotspot passed in: a 16 x 16 image gets 8, 8.
        hotspotX = image.Width() / 2;
        hotspotY = image.Height() / 2;
    }
    surface_ = SdlIcon::CreateSurface(image.Pixels(), image.Width(), image.Height());
    hotspotX_ = hotspotX;
    hotspotY_ = hotspotY;
}

bool WindowIcon::ReadImage(Stream& stream, bool iconFile, RgbaImage& image)
{
    return iconFile ? ReadIconFile(stream, image) : PngRgba::Read(stream, image);
}

WindowIcon::~WindowIcon()
{
    // Either pointer can be null here, after a failed load or when no cursor was requested.
    SdlIcon::FreeCursor(cursor_);
    SdlIcon::FreeSurface(surface_);
}

SDL_Cursor* WindowIcon::GetCursor()
{
    // A refused cursor stays null, so the next call tries again.
    if (!cursor_ && surface_)
        cursor_ = SdlIcon::CreateCursor(surface_, hotspotX_, hotspotY_);
    return cursor_;
}
