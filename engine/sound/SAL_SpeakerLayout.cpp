/*
 * Turns layout codes into names by table position, and speaker masks into layouts by exact match:
 * 0x7 gives DEFAULT although it contains the stereo mask 0x3.
 */
#include "sound/SAL_SpeakerLayout.h"

namespace
{
    constexpr const char* kLayoutNames[] = {
        "SAL_SPEAKERS_DEFAULT", "SAL_SPEAKERS_MONO", "SAL_SPEAKERS_STEREO", "SAL_SPEAKERS_HEADPHONES",
        "SAL_SPEAKERS_SURROUND", "SAL_SPEAKERS_4", "SAL_SPEAKERS_4X1", "SAL_SPEAKERS_5X1",
        "SAL_SPEAKERS_6X1", "SAL_SPEAKERS_7X1", "SAL_SPEAKERS_8X1",
    };
}

const char* SAL_GetSpeakerLayoutName(std::int32_t code)
{
    const auto index = static_cast<std::uint32_t>(code);
    return index < sizeof(kLayoutNames) / sizeof(kLayoutNames[0]) ? kLayoutNames[index] : "";
}

SAL_SpeakerLayout SAL_SpeakerLayoutFromChannelMask(std::uint32_t channelMask)
{
    switch (channelMask)
    {
    case 0x3:
        return SAL_SPEAKERS_STEREO;
    case 0x4:
        return SAL_SPEAKERS_MONO;
    case 0x33:
        return SAL_SPEAKERS_4;
    case 0x3B:
        return SAL_SPEAKERS_4X1;
    case 0x3F:
    // Six speakers either way: 0x3F has its surround pair at the back (0x30), 0x60F at the sides
    // (0x600). The eight-speaker mask 0x63F has both pairs.
    case 0x60F:
        return SAL_SPEAKERS_5X1;
    case 0xFF:
    case 0x63F:
        return SAL_SPEAKERS_7X1;
    case 0x107:
        return SAL_SPEAKERS_SURROUND;
    default:
        return SAL_SPEAKERS_DEFAULT;
    }
}
