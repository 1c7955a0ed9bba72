#pragma once

#include "dal/DAL_ByteView.h"
#include "dal/DAL_DdsHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Where the loaders find each level of a DDS file of one kind, and how
// large it is: a plain or volume file holds one chain of levels (a volume
// level holding all of its slices); a cube map holds six faces one after
// the other, each with the whole chain. Arithmetic on the header only, so
// every size and offset can be checked without a device.
class DAL_DdsLayout
{
public:
    enum class Kind
    {
        Plain,
        Cube,
        Volume,
    };

    struct Level
    {
        std::uint32_t face = 0;
        std::uint32_t index = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t depth = 0;
        // From the start of the file.
        std::size_t offset = 0;
        std::uint64_t size = 0;
    };

    static constexpr std::uint32_t kCubeFaces = 6;

    // Whether a file with that header is of the kind; a cube map's faces
    // must be square.
    static bool IsKind(const DAL_DdsHeader& header, Kind kind);

    // False for a file that is not a DDS file of that kind, or whose levels
    // (all the file declares, even when only the top one is wanted) do not
    // all lie inside it.
    bool Read(const DAL_ByteView& file, Kind kind, bool topLevelOnly);

    const DAL_DdsHeader& Header() const { return header_; }
    std::uint32_t Faces() const { return faces_; }
    // Levels to specify per face: the file's count, or 1 for the top only.
    std::uint32_t MipCount() const { return mipCount_; }
    std::uint32_t Width() const { return header_.Width(); }
    std::uint32_t Height() const { return header_.Height(); }
    // 1 for plain files and cube maps.
    std::uint32_t Depth() const { return kind_ == Kind::Volume ? std::max(1u, header_.Depth()) : 1; }

    // Calls visit(const Level&) for the levels to specify, face by face and
    // level by level within a face; stops at the first false and gives it.
    template <typename Visit>
    bool ForEachLevel(Visit&& visit) const
    {
        for (std::uint32_t face = 0; face < faces_; ++face)
        {
            std::size_t offset = DAL_DdsHeader::kDataOffset + static_cast<std::size_t>(faceSize_) * face;
            for (std::uint32_t index = 0; index < mipCount_; ++index)
            {
                const Level level = LevelAt(face, index, offset);
                if (!visit(level))
                    return false;
                offset += static_cast<std::size_t>(level.size);
            }
        }
        return true;
    }

private:
    // Says why a file whose levels do not fit it is refused.
    void ReportCutOff(std::uint64_t fileSize, std::uint32_t faces, bool volume) const;
    Level LevelAt(std::uint32_t face, std::uint32_t index, std::size_t offset) const;

    DAL_DdsHeader header_;
    Kind kind_ = Kind::Plain;
    std::uint32_t faces_ = 0;
    std::uint32_t mipCount_ = 0;
    // Bytes of one face's whole chain in the file.
    std::uint64_t faceSize_ = 0;
};
