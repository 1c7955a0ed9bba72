#include "dal/DAL_DdsLayout.h"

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
    const std::uint64_t available = file.Size() - DAL_DdsHeader::kDataOffset;
    faceSize_ = header_.ChainSize(header_.MipCount(), kind == Kind::Volume, available / faces);
    if (faceSize_ == 0)
        return false;
    faces_ = faces;
    mipCount_ = topLevelOnly ? 1 : header_.MipCount();
    return true;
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
    level.size = header_.LevelSize(level.width, level.height) * level.depth;
    return level;
}
