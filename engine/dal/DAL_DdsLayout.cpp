/*
 * Checks that a DDS file is of the wanted kind and holds every level it declares, then works out
 * the size and place of each. Read has to succeed first: until then the face and level counts are
 * 0 and ForEachLevel visits nothing.
 */
#include "dal/DAL_DdsLayout.h"

#include "dal/DAL_ImageRefusal.h"

#include <limits>

bool DAL_DdsLayout::IsKind(const DAL_DdsHeader& header, Kind kind)
{
    switch (kind)
    {
    case Kind::Plain:
        return !header.IsCube() && !header.IsVolume();
    case Kind::Cube:
        return header.IsCube() && !header.IsVolume() && header.Width() == header.Height();
    case Kind::Volume:
        return header.IsVolume() && !header.IsCube();
    }
    return false;
}

bool DAL_DdsLayout::Read(const DAL_ByteView& file, Kind kind, bool topLevelOnly)
{
    faces_ = mipCount_ = 0;
    faceSize_ = 0;
    if (!header_.Parse(file) || !IsKind(header_, kind))
        return false;
    kind_ = kind;
    const std::uint32_t faces = kind == Kind::Cube ? kCubeFaces : 1;
    // Cannot wrap, because Parse refuses files shorter than the header.
    const std::uint64_t available = file.Size() - DAL_DdsHeader::kDataOffset;
    // Each face gets an equal share as its limit: with 600 bytes after the header, a cube map's
    // chain may take at most 100 per face.
    faceSize_ = header_.ChainSize(header_.MipCount(), kind == Kind::Volume, available / faces);
    if (faceSize_ == 0)
    {
        ReportCutOff(file.Size(), faces, kind == Kind::Volume);
        return false;
    }
    faces_ = faces;
    // Only the visited levels are cut to one; faceSize_ still spans the whole chain, which is what
    // places the next cube face.
    mipCount_ = topLevelOnly ? 1 : header_.MipCount();
    return true;
}

void DAL_DdsLayout::ReportCutOff(std::uint64_t fileSize, std::uint32_t faces, bool volume) const
{
    // Summing again without a limit separates the two causes: 0 now means a level is too large,
    // anything else that the file is too short.
    const std::uint64_t chain = header_.ChainSize(header_.MipCount(), volume, std::numeric_limits<std::uint64_t>::max());
    if (chain == 0)
    {
        DAL_ImageRefusal::Report("DDS file refused: a level of its %u x %u picture is larger than a texture may be",
                                 header_.Width(), header_.Height());
        return;
    }
    DAL_ImageRefusal::Report("DDS file refused: it is cut off at byte %llu of the %llu its levels need",
                             static_cast<unsigned long long>(fileSize),
                             static_cast<unsigned long long>(DAL_DdsHeader::kDataOffset + chain * faces));
}

DAL_DdsLayout::Level DAL_DdsLayout::LevelAt(std::uint32_t face, std::uint32_t index,
                                                      std::size_t offset) const
{
    const std::uint32_t shift = std::min(index, 31u);
    Level level;
    level.face = face;
    level.index = index;
    level.width = std::max(1u, Width() >> shift);
    level.height = std::max(1u, Height() >> shift);
    level.depth = std::max(1u, Depth() >> shift);
    level.offset = offset;
    // A volume level counts all its slices: level 1 of an 8 x 8 x 4 volume is 4 x 4 x 2, two
    // slices' bytes.
    level.size = header_.LevelSize(level.width, level.height) * level.depth;
    return level;
}
