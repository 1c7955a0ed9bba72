#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// A texture's file read and handed to a decoder that makes the texture of
// its bytes, on the thread that loads it. A mod's pack copy the decoder
// refuses gives way to the game's own file; each refused copy is named once
// on stderr with the decoder's reason ("Texture [<file>]: <why>", "Texture
// [<file>] of pack [<manifest>]: <why>; the game's own file is read in its
// place") and kept for the player to be told of (see ShadowedFile). A
// missing file is no refusal.
namespace DAL_TextureFileRead
{
// What a decoder did with the bytes.
enum class Outcome
{
    kMade,
    kRefused,
    // The device could do no work now: nothing is said, nothing more tried.
    kNoDevice,
};
using Decoder = std::function<Outcome(const std::uint8_t* data, std::size_t size)>;

// True when a copy of the file made a texture.
bool Decode(const String& name, const Decoder& decode);
} // namespace DAL_TextureFileRead
