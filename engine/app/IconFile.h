#pragma once

#include "app/RgbaImage.h"

#include <cstddef>
#include <cstdint>

// Icon files (".ico"): a directory of images, each either a PNG or a
// bottom-up device-independent bitmap of 1, 4, 8, 24 or 32 bits followed by
// its 1-bit transparency mask. The bytes are untrusted: every count, size
// and offset is checked against the buffer.
namespace IconFile
{
    // The image nearest to side x side (an exact size first, then the
    // smallest larger one, then the largest smaller one; more colour bits
    // break ties), scaled to that size. False, with the image empty, when
    // the file is no icon file or the chosen image cannot be decoded.
    bool Read(const std::uint8_t* bytes, std::size_t size, std::int32_t side, RgbaImage& image);
}
