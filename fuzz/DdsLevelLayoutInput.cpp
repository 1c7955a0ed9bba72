#include "FuzzReaders.h"

#include "dal/DAL_DdsLayout.h"

#include <algorithm>
#include <limits>

namespace
{
using Layout = DAL_DdsLayout;

// Checks one level the loaders would hand to a device: its size is what a
// device reads for its dimensions and format, it fits 32-bit signed
// arguments, and it lies inside the file after the levels before it. Its
// first and last bytes are read, so a region outside the data shows under
// the sanitizers.
std::uint32_t CheckLevel(const Layout& layout, const Layout::Level& level, const std::uint8_t* data, std::size_t size,
                         std::size_t& end)
{
    const std::uint32_t shift = std::min(level.index, 31u);
    if (level.width != std::max(1u, layout.Width() >> shift) ||
        level.height != std::max(1u, layout.Height() >> shift) ||
        level.depth != std::max(1u, layout.Depth() >> shift))
        FuzzFailure("a level's size does not halve from the top level's");
    if (level.size != layout.Header().LevelSize(level.width, level.height) * level.depth || level.size == 0)
        FuzzFailure("a level's byte count is not its format's for its size");
    constexpr auto kMaxArgument = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (level.size > kMaxArgument || level.width > kMaxArgument || level.height > kMaxArgument ||
        level.depth > kMaxArgument)
        FuzzFailure("a level does not fit a device's arguments");
    if (level.offset < end || level.offset > size || level.size > size - level.offset)
        FuzzFailure("a level lies outside the file or over the one before");
    end = level.offset + static_cast<std::size_t>(level.size);
    return data[level.offset] + data[end - 1];
}

// Lays the bytes out as a DDS file for each loader (plain, cube map,
// volume; every level and the top level only) and checks every level it
// would hand to a device, without one. Returns the number of levels.
std::uint32_t LayOutDdsLevels(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t levels = 0;
    std::uint32_t sum = 0;
    for (const Layout::Kind kind : {Layout::Kind::Plain, Layout::Kind::Cube, Layout::Kind::Volume})
        for (const bool topLevelOnly : {false, true})
        {
            Layout layout;
            if (!layout.Read(DAL_ByteView(data, size), kind, topLevelOnly))
                continue;
            if (layout.Faces() != (kind == Layout::Kind::Cube ? Layout::kCubeFaces : 1u) || layout.MipCount() == 0 ||
                (topLevelOnly && layout.MipCount() != 1))
                FuzzFailure("the layout's faces or level count are wrong for the kind");
            std::size_t end = DAL_DdsHeader::kDataOffset;
            layout.ForEachLevel([&](const Layout::Level& level) {
                sum += CheckLevel(layout, level, data, size, end);
                ++levels;
                return true;
            });
        }
    return levels + (sum & 1);
}

const FuzzReaderRegistration ddsLevelLayoutRegistration("DdsLevelLayout", LayOutDdsLevels);
} // namespace
