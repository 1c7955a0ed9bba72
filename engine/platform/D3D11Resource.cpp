/*
 * Lays out a resource's subresources in one block of host memory and copies initial data into it.
 * Allocate works out the mips of a single slice, AllocateBytes describes a buffer as one row, and
 * both hand over to TakeMemory, which repeats the slice and takes the memory. Fill relies on that
 * layout, so it must run after one of them has succeeded.
 */
#include "platform/D3D11Resource.h"

#include "platform/D3D11FormatTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace d3d11
{
const SubresourceLayout* Resource::GetSubresource(std::uint32_t index) const
{
    return index < subresources_.size() ? &subresources_[index] : nullptr;
}

// An index past the last subresource reads as not mapped, and SetMapped ignores it.
bool Resource::IsMapped(std::uint32_t subresource) const
{
    return subresource < mapped_.size() && mapped_[subresource];
}

void Resource::SetMapped(std::uint32_t subresource, bool mapped)
{
    if (subresource < mapped_.size())
        mapped_[subresource] = mapped;
}

bool Resource::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipLevels,
                        std::uint32_t arraySize)
{
    const FormatLayout layout = GetFormatLayout(shape_.format);
    if (layout.blockBytes == 0 || mipLevels == 0 || arraySize == 0)
        return false;
    // The samples of a texel are stored together, so a multisampled texture has longer rows, not
    // more of them.
    const std::uint64_t texelBytes = std::uint64_t{layout.blockBytes} * shape_.sampleCount;
    std::vector<SubresourceLayout> levels;
    std::uint64_t sliceBytes = 0;
    for (std::uint32_t mip = 0; mip < mipLevels; ++mip)
    {
        SubresourceLayout level;
        // The shift stops at 31 because shifting a 32-bit value by 32 or more is undefined. A
        // width of 5 gives 5, 2, 1, 1.
        level.width = std::max(width >> std::min(mip, 31u), 1u);
        level.height = std::max(height >> std::min(mip, 31u), 1u);
        level.depth = std::max(depth >> std::min(mip, 31u), 1u);
        // Rounds up to whole blocks: 5 texels in blocks 4 wide take (5 + 3) / 4 = 2. Blocks are
        // square, so blockWidth serves for the height too.
        const std::uint64_t blocksWide = (std::uint64_t{level.width} + layout.blockWidth - 1) / layout.blockWidth;
        const std::uint64_t blocksHigh = (std::uint64_t{level.height} + layout.blockWidth - 1) / layout.blockWidth;
        const std::uint64_t rowPitch = blocksWide * texelBytes;
        const std::uint64_t depthPitch = rowPitch * blocksHigh;
        if (depthPitch > kMaxBytes)
            return false;
        level.rowPitch = static_cast<std::uint32_t>(rowPitch);
        level.rowCount = static_cast<std::uint32_t>(blocksHigh);
        level.depthPitch = static_cast<std::uint32_t>(depthPitch);
        level.offset = sliceBytes;
        sliceBytes += level.Bytes();
        // Checking after each mip keeps the 64-bit sum from overflowing however many mips are
        // asked for.
        if (sliceBytes > kMaxBytes)
            return false;
        levels.push_back(level);
    }
    return TakeMemory(levels, sliceBytes, arraySize, mipLevels, Contents::Zeroed);
}

bool Resource::AllocateBytes(std::uint32_t byteWidth, Contents contents)
{
    if (byteWidth == 0 || byteWidth > kMaxBytes)
        return false;
    SubresourceLayout whole;
    whole.width = byteWidth;
    whole.height = 1;
    whole.depth = 1;
    whole.rowPitch = byteWidth;
    whole.rowCount = 1;
    whole.depthPitch = byteWidth;
    return TakeMemory({whole}, byteWidth, 1, 1, contents);
}

bool Resource::TakeMemory(const std::vector<SubresourceLayout>& levels, std::uint64_t sliceBytes,
                          std::uint32_t arraySize, std::uint32_t mipLevels, Contents contents)
{
    // Cannot overflow: sliceBytes is at most 2^31 and arraySize is below 2^32.
    const std::uint64_t total = sliceBytes * arraySize;
    if (total > kMaxBytes)
        return false;
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(total)]);
    if (memory == nullptr)
        return false;
    if (contents == Contents::Zeroed)
        std::memset(memory.get(), 0, static_cast<std::size_t>(total));
    // Members change only from here on, after the last check that can fail, so a refused
    // allocation leaves the resource as it was.
    subresources_.clear();
    for (std::uint32_t slice = 0; slice < arraySize; ++slice)
    {
        for (SubresourceLayout level : levels)
        {
            // With 2 mips, 80 bytes a slice and mip 1 at offset 64, mip 1 of slice 1 lands at 144
            // and gets index 3.
            level.offset += sliceBytes * slice;
            subresources_.push_back(level);
        }
    }
    mapped_.assign(subresources_.size(), false);
    memory_ = std::move(memory);
    memorySize_ = total;
    mipLevels_ = mipLevels;
    return true;
}

// The caller must pass one entry per subresource, in index order. A bad entry stops the copy with
// earlier subresources already written, so the resource should be dropped on false.
bool Resource::Fill(const SubresourceData* data)
{
    for (std::uint32_t index = 0; index < subresources_.size(); ++index)
    {
        const SubresourceLayout& layout = subresources_[index];
        const SubresourceData& source = data[index];
        // The slice pitch matters only when there is a second depth slice to step to, so it may be
        // left 0 for flat textures.
        if (source.memory == nullptr || source.rowPitch < layout.rowPitch ||
            (layout.depth > 1 && source.slicePitch < std::uint64_t{source.rowPitch} * layout.rowCount))
            return false;
        const auto* from = static_cast<const std::uint8_t*>(source.memory);
        std::uint8_t* to = memory_.get() + layout.offset;
        for (std::uint32_t slice = 0; slice < layout.depth; ++slice)
        {
            for (std::uint32_t row = 0; row < layout.rowCount; ++row)
            {
                // Source and destination step by their own pitches, and only the layout's row
                // length is copied, which skips any padding in the caller's rows.
                std::memcpy(to + std::uint64_t{slice} * layout.depthPitch + std::uint64_t{row} * layout.rowPitch,
                            from + std::uint64_t{slice} * source.slicePitch + std::uint64_t{row} * source.rowPitch,
                            layout.rowPitch);
            }
        }
    }
    return true;
}
} // namespace d3d11
