#pragma once

#include "app/RgbaImage.h"

#include "core/Stream.h"

#include <cstddef>
#include <cstdint>

// Truecolour-with-alpha PNG images as RGBA pixels, through libpng. Every
// other colour type is refused: callers rely on getting alpha from the file.
namespace PngRgba
{
    constexpr std::size_t kSignatureSize = 8;

    bool HasSignature(const std::uint8_t* bytes, std::size_t size);
    // The stream stands just after the signature, which the caller has read
    // and checked. 16-bit channels are cut to 8; interlaced images are
    // assembled. False, with the image empty, for a damaged or truncated
    // file, another colour type, a side above RgbaImage::kMaxSide, or a
    // file too small to hold the pixels its header declares (refused before
    // the image takes memory).
    bool ReadAfterSignature(Stream& stream, RgbaImage& image);
    // Reads and checks the signature first.
    bool Read(Stream& stream, RgbaImage& image);
}
