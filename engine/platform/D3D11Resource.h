#pragma once

#include "platform/D3D11Descriptions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d11
{
enum class ResourceDimension : std::uint32_t
{
    Buffer,
    Texture1D,
    Texture2D,
    Texture3D,
};

// Where one subresource (a mip level of an array slice) lies in its
// resource's memory. Pitches count whole blocks of the format.
struct SubresourceLayout
{
    std::uint64_t offset = 0;
    // Texels.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t rowPitch = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t depthPitch = 0;

    std::uint64_t Bytes() const { return std::uint64_t{depthPitch} * depth; }
};

// What every resource of the stand-in shares: zeroed host memory cut into
// subresources, numbered mip + mipLevels * arraySlice as on Direct3D. The
// memory is laid out slice by slice, each slice mip by mip. Resources are
// made shared, so that work recorded on a deferred context keeps them.
class Resource : public std::enable_shared_from_this<Resource>
{
public:
    // A resource larger than this is refused.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 31;

    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    ResourceDimension GetDimension() const { return shape_.dimension; }
    std::uint32_t GetFormat() const { return shape_.format; }
    std::uint32_t GetUsage() const { return shape_.usage; }
    std::uint32_t GetBindFlags() const { return shape_.bindFlags; }
    std::uint32_t GetCpuAccessFlags() const { return shape_.cpuAccessFlags; }
    std::uint32_t GetMiscFlags() const { return shape_.miscFlags; }
    std::uint32_t GetSampleCount() const { return shape_.sampleCount; }
    std::uint32_t GetMipLevels() const { return mipLevels_; }

    std::uint32_t GetSubresourceCount() const { return static_cast<std::uint32_t>(subresources_.size()); }
    // Null past the last subresource.
    const SubresourceLayout* GetSubresource(std::uint32_t index) const;
    std::uint8_t* GetMemory() { return memory_.get(); }
    const std::uint8_t* GetMemory() const { return memory_.get(); }
    std::uint64_t GetMemorySize() const { return memorySize_; }

    // Open maps, kept by the context that made them.
    bool IsMapped(std::uint32_t subresource) const;
    void SetMapped(std::uint32_t subresource, bool mapped);

protected:
    struct Shape
    {
        ResourceDimension dimension = ResourceDimension::Buffer;
        std::uint32_t format = 0;
        std::uint32_t usage = kUsageDefault;
        std::uint32_t bindFlags = 0;
        std::uint32_t cpuAccessFlags = 0;
        std::uint32_t sampleCount = 1;
        std::uint32_t miscFlags = 0;
    };

    explicit Resource(const Shape& shape) : shape_(shape) {}

    // Lays out mipLevels levels of arraySize slices, each level halving the
    // sizes down to 1, and takes zeroed memory for them; false when the
    // format has no layout, the whole exceeds kMaxBytes or memory runs out.
    bool Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipLevels,
                  std::uint32_t arraySize);
    // One subresource of that many bytes in one row: a buffer's. Left
    // unzeroed only for a caller that fills every byte before any read.
    enum class Contents
    {
        Zeroed,
        FilledByCaller,
    };
    bool AllocateBytes(std::uint32_t byteWidth, Contents contents);
    // Copies the caller's data into every subresource; false when a pitch is
    // shorter than the subresource's rows.
    bool Fill(const SubresourceData* data);

private:
    // Takes memory for the laid-out subresources, repeated per slice.
    bool TakeMemory(const std::vector<SubresourceLayout>& levels, std::uint64_t sliceBytes, std::uint32_t arraySize,
                    std::uint32_t mipLevels, Contents contents);

    Shape shape_;
    std::uint32_t mipLevels_ = 0;
    std::vector<SubresourceLayout> subresources_;
    std::vector<bool> mapped_;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::uint64_t memorySize_ = 0;
};
} // namespace d3d11
