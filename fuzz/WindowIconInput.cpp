#include "CodecReads.h"
#include "FuzzReaders.h"

#include "app/RgbaImage.h"
#include "app/WindowIcon.h"
#include "core/MemoryStream.h"
#include "platform/SdlIcon.h"

#include <SDL.h>

namespace
{
// Reads the bytes as a window icon would from a file named ".ico" and from
// any other name (a PNG), and turns each image read into the SDL surface a
// window takes. Returns the pixels made; stops the program when an image
// read has a size its pixels do not match.
std::uint32_t ReadWindowIcon(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t pixels = 0;
    for (const bool iconFile : {true, false})
    {
        MemoryStream stream;
        RgbaImage image;
        if (!OpenBytes(stream, data, size) || !WindowIcon::ReadImage(stream, iconFile, image))
        {
            if (!image.IsEmpty())
                FuzzFailure("a refused icon kept its image");
            continue;
        }
        if (iconFile && (image.Width() != WindowIcon::kSmallIconSize || image.Height() != WindowIcon::kSmallIconSize))
            FuzzFailure("an icon file gave an image of another size than asked");
        SDL_Surface* surface = SdlIcon::CreateSurface(image.Pixels(), image.Width(), image.Height());
        if (surface == nullptr)
            FuzzFailure("SDL refused an icon image");
        if (surface->w != image.Width() || surface->h != image.Height())
            FuzzFailure("the surface does not have the image's size");
        pixels += static_cast<std::uint32_t>(image.Width() * image.Height());
        SdlIcon::FreeSurface(surface);
    }
    return pixels;
}

const FuzzReaderRegistration windowIconRegistration("WindowIcon", ReadWindowIcon);
} // namespace
