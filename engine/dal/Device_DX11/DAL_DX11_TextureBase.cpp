/*
 * Holds the life of a texture common to the four kinds: creation or loading, views, locking,
 * uploads, reading back and saving. A texture made by size gets its storage through CreateStorage
 * and takes uploads; a named one gets it through LoadNow, refuses uploads, and can be unloaded and
 * reloaded on its next use. Both paths store the shape and storage first and set ready_
 * afterwards. Saving goes through ReadLevel, which reads through a staging copy unless the texture
 * is itself staging.
 */
#include "dal/Device_DX11/DAL_DX11_TextureBase.h"

#include "core/Stream.h"
#include "dal/DAL_DXGIFormats.h"
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_MipEdge.h"
#include "dal/DAL_OpenFile.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"
#include "dal/DAL_Texture1D.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/DAL_TextureFileRead.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_MapType.h"
#include "dal/Device_DX11/DAL_DX11_TextureFile.h"
#include "dal/SaveDds.h"
#include "platform/D3D11FormatTable.h"
#include "platform/DxgiFormat.h"
#include "vfs/Path.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int kJpegQuality = 90;

// Bytes of a row of whole blocks and the rows of blocks of a w x h region.
struct BlockRows
{
    std::uint64_t rowBytes = 0;
    std::uint32_t rows = 0;
};

// Rounds up to whole blocks. With blocks 4 texels wide of 8 bytes, a 10 x 6 region has 3 blocks a
// row, so 24 bytes, and 2 rows. Blocks are taken as square, since blockWidth serves both
// directions. A format without a layout gives zero rows, which ReadLevel refuses.
BlockRows RowsOf(std::uint32_t format, std::uint32_t width, std::uint32_t height)
{
    const d3d11::FormatLayout layout = d3d11::GetFormatLayout(format);
    if (layout.blockBytes == 0)
        return {};
    return {(std::uint64_t{width} + layout.blockWidth - 1) / layout.blockWidth * layout.blockBytes,
            (height + layout.blockWidth - 1) / layout.blockWidth};
}
} // namespace

// Makes no storage yet: the derived constructor knows the description and must call CreateStorage,
// or the texture never becomes ready.
template <typename Interface>
DAL_DX11_TextureBase<Interface>::DAL_DX11_TextureBase(DAL_DX11_Device& device) : device_(device), storage_(device)
{
}

// A null name becomes an empty one. The mip request is 1 without mipmaps and 0 otherwise, and the
// mip count starts the same until the loaded resource gives the real number. The last use starts
// at the current present time, so a new texture does not look long unused.
template <typename Interface>
DAL_DX11_TextureBase<Interface>::DAL_DX11_TextureBase(DAL_DX11_Device& device, const char* name, std::uint64_t key,
                                                      bool mipmaps)
    : device_(device), name_(name != nullptr ? name : ""), nameHash_(key), named_(true), mipRequest_(mipmaps ? 0 : 1),
      mipCount_(mipmaps ? 0 : 1), storage_(device), lastUseTime_(device.GetLastPresentTime())
{
}

template <typename Interface>
DAL_DX11_TextureBase<Interface>::~DAL_DX11_TextureBase() = default;

// Called from the derived destructors, since a load uses virtual methods that are gone once the
// base destructor runs. A load that is still due is raised in priority before the wait to shorten
// it.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::FinishLoads()
{
    if (!IsReady() || IsReloadPending())
    {
        this->RaisePriority();
        this->WaitUntilDone();
    }
}

template <typename Interface>
std::uint32_t DAL_DX11_TextureBase<Interface>::LastPresentTime() const
{
    return device_.GetLastPresentTime();
}

// Reads the size from subresource 0, the top mip of the first face. On a first load the release
// store of ready_ comes later and publishes these relaxed stores.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::TakeShape(const d3d11::Resource& resource)
{
    const d3d11::SubresourceLayout* top = resource.GetSubresource(0);
    mipCount_.store(resource.GetMipLevels(), std::memory_order_relaxed);
    width_.store(top->width, std::memory_order_relaxed);
    height_.store(top->height, std::memory_order_relaxed);
    depth_.store(top->depth, std::memory_order_relaxed);
}

// Takes the resource only when it exists and, where a view is asked for, the view could be made
// too; otherwise the storage stays empty. A null view description means that no view is wanted, as
// for staging textures.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::CreateStorage(std::shared_ptr<d3d11::Resource> resource,
                                                    const d3d11::ShaderResourceViewDesc* view)
{
    std::shared_ptr<d3d11::ShaderResourceView> made;
    if (resource != nullptr && view != nullptr)
        made = device_.GetD3DDevice().CreateShaderResourceView(resource, *view);
    if (resource != nullptr && (view == nullptr || made != nullptr))
    {
        TakeShape(*resource);
        storage_.Hold(std::move(resource), std::move(made));
    }
    // Set even after a failure, so that nobody waits for ever; later calls find no resource and
    // return false or null. It comes last so that a thread seeing it also sees the shape.
    ready_.store(true, std::memory_order_release);
}

// Loads the named file, or the fallback when that fails, and then clears the pending state. Reload
// calls it directly after dropping the storage.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::LoadNow()
{
    // With a view already in place the file is not read again, but the flags below are still set.
    if (!storage_.HasView())
    {
        std::shared_ptr<d3d11::ShaderResourceView> view;
        const String normalized = Path::Normalized(name_);
        DAL_TextureFileRead::Decode(name_, [this, &normalized, &view](const std::uint8_t* data, std::size_t size) {
            DAL_DX11_TextureFile decoded;
            // The normalized name goes to the decoder, while the file itself is read under the
            // name as given.
            if (decoded.Decode(normalized, data, size, mipRequest_))
                view = decoded.CreateView(device_.GetD3DDevice(), ViewDimension());
            return view != nullptr ? DAL_TextureFileRead::Outcome::kMade : DAL_TextureFileRead::Outcome::kRefused;
        });
        if (view != nullptr)
        {
            // The format and shape follow the file, not any request, so a reload of a changed file
            // may alter both.
            format_.store(DAL_FromDXGIFormat(view->GetFormat()), std::memory_order_relaxed);
            TakeShape(view->GetResource());
            storage_.Hold(view->GetResourcePointer(), view);
        }
        else
            MakeFallback();
        lastUseTime_.store(device_.GetLastPresentTime(), std::memory_order_release);
    }
    // The storage is in place before either flag changes. Clearing the pending flag last keeps
    // ScheduleReload from queueing a second load while this one is finishing.
    ready_.store(true, std::memory_order_release);
    reloadPending_.store(false, std::memory_order_release);
}

// Gives a texture whose file failed something to bind. Because it has a view,
// GetShaderResourceView does not schedule the failed file again at each use.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::MakeFallback()
{
    std::shared_ptr<d3d11::Resource> resource = CreateFallback(device_.GetD3DDevice());
    std::shared_ptr<d3d11::ShaderResourceView> view;
    if (resource != nullptr)
        view = device_.GetD3DDevice().CreateShaderResourceView(
            resource, {DXGI_FORMAT_R8G8B8A8_UNORM, ViewDimension(), 0, ~0u});
    // Without a view nothing is held, and the next GetShaderResourceView schedules another load.
    if (view == nullptr)
        return;
    format_.store(DAL_FromDXGIFormat(DXGI_FORMAT_R8G8B8A8_UNORM), std::memory_order_relaxed);
    TakeShape(*resource);
    storage_.Hold(std::move(resource), std::move(view));
}

// Returns null before the texture is ready. For a named texture it also records the use and, if
// the storage was unloaded, schedules the reload; the caller gets null until that is done.
template <typename Interface>
std::shared_ptr<d3d11::ShaderResourceView> DAL_DX11_TextureBase<Interface>::GetShaderResourceView()
{
    if (!IsReady())
        return nullptr;
    std::shared_ptr<d3d11::ShaderResourceView> view = storage_.GetView();
    if (named_)
    {
        lastUseTime_.store(device_.GetLastPresentTime(), std::memory_order_release);
        if (view == nullptr)
            ScheduleReload();
    }
    return view;
}

template <typename Interface>
void DAL_DX11_TextureBase<Interface>::ScheduleReload()
{
    // The exchange lets one of several threads through, so one missing view leads to one scheduled
    // load.
    if (!reloadPending_.exchange(true, std::memory_order_acq_rel))
        this->Schedule(2);
}

// Reads a named file again at once, on the calling thread. Textures made by size have no file to
// return to and are left alone.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::Reload()
{
    if (!named_)
        return;
    this->WaitReady();
    // An unloaded texture is skipped, since its next use loads it anyway, and a pending reload
    // will read the file itself.
    if (!storage_.HasView() || IsReloadPending())
        return;
    // LoadNow does nothing to a texture that has a view, so the old storage has to go first.
    storage_.Drop();
    LoadNow();
}

// Frees the storage but leaves ready_ and the shape as they were; the size can still be read, and
// the next request for the view brings the texture back.
template <typename Interface>
void DAL_DX11_TextureBase<Interface>::Unload()
{
    if (named_ && IsReady() && !IsReloadPending() && storage_.HasView())
        storage_.Drop();
}

template <typename Interface>
std::uint32_t DAL_DX11_TextureBase<Interface>::MipWidth(std::uint32_t mip) const
{
    return DAL_MipEdge(width_.load(std::memory_order_relaxed), mip);
}

template <typename Interface>
std::uint32_t DAL_DX11_TextureBase<Interface>::MipHeight(std::uint32_t mip) const
{
    return DAL_MipEdge(height_.load(std::memory_order_relaxed), mip);
}

template <typename Interface>
std::uint32_t DAL_DX11_TextureBase<Interface>::MipDepth(std::uint32_t mip) const
{
    return DAL_MipEdge(depth_.load(std::memory_order_relaxed), mip);
}

// Maps one mip of one face and reports its pitches where asked. Textures that are neither dynamic
// nor staging return null, as Direct3D 11 cannot map default ones.
template <typename Interface>
void* DAL_DX11_TextureBase<Interface>::LockSubresource(std::uint32_t flags, std::uint32_t mip, std::uint32_t face,
                                                       std::uint32_t* rowPitch, std::uint32_t* slicePitch)
{
    const std::shared_ptr<d3d11::Resource> resource = storage_.GetResource();
    if (resource == nullptr || (!dynamic_ && !staging_) || mip >= mipCount_.load(std::memory_order_relaxed) ||
        face >= Faces())
        return nullptr;
    d3d11::MappedSubresource mapped{};
    if (!device_.GetImmediateContext().Map(*resource, Subresource(mip, face), DAL_DX11_MapType(flags),
                                           DAL_DX11_MapFlags(flags), &mapped))
        return nullptr;
    // Counted only after the map succeeded, so a failed lock needs no unlock.
    lockCount_.fetch_add(1, std::memory_order_acq_rel);
    if (rowPitch != nullptr)
        *rowPitch = mapped.rowPitch;
    if (slicePitch != nullptr)
        *slicePitch = mapped.depthPitch;
    return mapped.data;
}

template <typename Interface>
void DAL_DX11_TextureBase<Interface>::UnlockSubresource(std::uint32_t mip, std::uint32_t face)
{
    // Takes one off the count without going below zero, even when threads unlock together; a
    // failed exchange reloads open and tests it again. An unlock with no lock open returns before
    // reaching Unmap.
    std::int32_t open = lockCount_.load(std::memory_order_acquire);
    do
    {
        if (open == 0)
            return;
    } while (!lockCount_.compare_exchange_weak(open, open - 1, std::memory_order_acq_rel));
    if (const std::shared_ptr<d3d11::Resource> resource = storage_.GetResource())
        device_.GetImmediateContext().Unmap(*resource, Subresource(mip, face));
}

// The one path by which texels are written from memory. It checks the whole request first, then
// lets Direct3D copy into a default texture or copies row by row into a mapped dynamic one.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::UploadRegion(std::uint32_t mip, std::uint32_t face, const void* data,
                                                   DAL_FormatWord format, std::uint32_t rowPitch,
                                                   std::uint32_t slicePitch, const DAL_Box& box)
{
    const std::shared_ptr<d3d11::Resource> resource = storage_.GetResource();
    // Named textures are refused, since their content belongs to the file. The formats need only
    // be compatible, because the bytes are copied without conversion.
    if (named_ || resource == nullptr || data == nullptr || mip >= mipCount_.load(std::memory_order_relaxed) ||
        face >= Faces() ||
        !DAL_IsCompatibleDXGIFormat(DAL_ToDXGIFormat(format), DAL_ToDXGIFormat(format_.load(std::memory_order_relaxed))))
        return false;
    // Every edge within the mip before anything is written: a copy that
    // starts or ends outside it would write past its rows.
    if (box.left >= box.right || box.right > MipWidth(mip) || box.top >= box.bottom || box.bottom > MipHeight(mip) ||
        box.front >= box.back || box.back > MipDepth(mip))
        return false;
    if (!dynamic_)
    {
        const d3d11::Box region{box.left, box.top, box.front, box.right, box.bottom, box.back};
        return device_.GetImmediateContext().UpdateSubresource(*resource, Subresource(mip, face), &region, data,
                                                               rowPitch, slicePitch);
    }
    // Rows are addressed by the texel here, so a format without a byte size per element cannot be
    // uploaded this way.
    const std::uint32_t texelBytes = d3d11::GetBytesPerElement(resource->GetFormat());
    if (texelBytes == 0)
        return false;
    const std::uint64_t rowBytes = std::uint64_t{box.right - box.left} * texelBytes;
    const std::uint32_t rows = box.bottom - box.top;
    const std::uint32_t slices = box.back - box.front;
    // A pitch matters only when there is a next row or slice to step to. Two rows of 4 texels of 4
    // bytes need a row pitch of at least 16; a single row may pass 0.
    if ((rows > 1 && rowPitch < rowBytes) || (slices > 1 && slicePitch < std::uint64_t{rowPitch} * rows))
        return false;
    // Discarding loses the old content, so it is asked for only when the box covers the full top
    // mip; a partial box has to keep the texels around it.
    const bool whole = box.left == 0 && box.top == 0 && box.front == 0 && box.right == MipWidth(0) &&
                       box.bottom == MipHeight(0) && box.back == MipDepth(0);
    std::uint32_t lockedRow = 0;
    std::uint32_t lockedSlice = 0;
    auto* target = static_cast<std::uint8_t*>(LockSubresource(
        whole ? kDAL_LockWrite | kDAL_LockDiscard : kDAL_LockWrite, mip, face, &lockedRow, &lockedSlice));
    if (target == nullptr)
        return false;
    const auto* source = static_cast<const std::uint8_t*>(data);
    // The target is offset by the box and steps by the mapped pitches; the source starts at its
    // first byte and steps by the caller's. With left 2, top 1, 4-byte texels and a mapped pitch
    // of 64, the first row lands at 64 + 8 = 72.
    for (std::uint32_t z = 0; z < slices; ++z)
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(target + std::uint64_t{box.front + z} * lockedSlice + std::uint64_t{box.top + y} * lockedRow +
                            std::uint64_t{box.left} * texelBytes,
                        source + std::uint64_t{z} * slicePitch + std::uint64_t{y} * rowPitch,
                        static_cast<std::size_t>(rowBytes));
    UnlockSubresource(mip, face);
    return true;
}

// Builds the box from the mip's own size, so the bounds test in UploadRegion fails only for a mip
// or face that does not exist.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::UploadLevel(std::uint32_t mip, std::uint32_t face, const void* data,
                                                  DAL_FormatWord format, std::uint32_t rowPitch,
                                                  std::uint32_t slicePitch)
{
    const DAL_Box whole{0, MipWidth(mip), 0, MipHeight(mip), 0, MipDepth(mip)};
    return UploadRegion(mip, face, data, format, rowPitch, slicePitch, whole);
}

// Sets the bytes of a mip of face 0 to one value. A dynamic texture is written in place; others
// get a block of that value through UploadLevel.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::FillLevel(std::uint32_t mip, std::uint8_t value)
{
    const std::shared_ptr<d3d11::Resource> resource = storage_.GetResource();
    if (named_ || resource == nullptr || mip >= mipCount_.load(std::memory_order_relaxed))
        return false;
    if (dynamic_)
    {
        // The mapped level holds its rows of blocks, not one row a texel.
        std::uint32_t slicePitch = 0;
        void* target = LockSubresource(kDAL_LockWrite | kDAL_LockDiscard, mip, 0, nullptr, &slicePitch);
        if (target == nullptr)
            return false;
        std::memset(target, value, slicePitch);
        UnlockSubresource(mip, 0);
        return true;
    }
    const std::uint32_t texelBytes = d3d11::GetBytesPerElement(resource->GetFormat());
    if (texelBytes == 0)
        return false;
    // A 4 x 4 mip of 4-byte texels makes rows of 16 bytes and a block of 64.
    const std::uint32_t rowBytes = MipWidth(mip) * texelBytes;
    const std::vector<std::uint8_t> block(std::size_t{rowBytes} * MipHeight(mip), value);
    return UploadLevel(mip, 0, block.data(), format_.load(std::memory_order_relaxed), rowBytes, 0);
}

// Copies one slice of one mip and face into the caller's memory, row by row. It waits for a load
// in progress and, through the map, for the graphics processor, so it is slow. The destination
// must hold the pitch times the rows of blocks.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::ReadLevel(void* destination, std::uint32_t mip, std::uint32_t face,
                                                std::uint32_t slice, std::uint32_t pitch)
{
    this->WaitReady();
    const std::shared_ptr<d3d11::Resource> resource = storage_.GetResource();
    if (destination == nullptr || resource == nullptr || mip >= mipCount_.load(std::memory_order_relaxed) ||
        face >= Faces() || slice >= MipDepth(mip))
        return false;
    const BlockRows region = RowsOf(resource->GetFormat(), MipWidth(mip), MipHeight(mip));
    // Packed rows of a block-compressed mip are rows of blocks; rows
    // closer than that would overwrite each other.
    const std::uint64_t destinationPitch = pitch != 0 ? pitch : region.rowBytes;
    if (region.rows == 0 || destinationPitch < region.rowBytes)
        return false;
    d3d11::DeviceContext& context = device_.GetImmediateContext();
    d3d11::MappedSubresource mapped{};
    std::shared_ptr<d3d11::Resource> copy;
    // Staging textures map for reading; dynamic ones, which Direct3D maps
    // for writing only, and every other one go through a staging copy.
    if (staging_)
    {
        mapped.data = LockSubresource(kDAL_LockRead, mip, face, &mapped.rowPitch, &mapped.depthPitch);
        if (mapped.data == nullptr)
            return false;
    }
    else
    {
        // The copy contains just the wanted mip, so it is subresource 0 there whatever the mip and
        // face are in the source.
        copy = CreateReadCopy(device_.GetD3DDevice(), *resource, mip);
        if (copy == nullptr || !context.CopySubresourceRegion(*copy, 0, 0, 0, 0, *resource, Subresource(mip, face), nullptr) ||
            !context.Map(*copy, 0, d3d11::kMapRead, 0, &mapped))
            return false;
    }
    const auto* from = static_cast<const std::uint8_t*>(mapped.data) + std::uint64_t{slice} * mapped.depthPitch;
    auto* to = static_cast<std::uint8_t*>(destination);
    // The mapped pitch may be wider than the row, so rows are copied one by one and the padding is
    // left out.
    for (std::uint32_t row = 0; row < region.rows; ++row)
        std::memcpy(to + row * destinationPitch, from + std::uint64_t{row} * mapped.rowPitch,
                    static_cast<std::size_t>(region.rowBytes));
    // Each way of mapping has its own release: the copy was mapped on the context directly, while
    // a staging texture went through LockSubresource and its lock count.
    if (copy != nullptr)
        context.Unmap(*copy, 0);
    else
        UnlockSubresource(mip, face);
    return true;
}

// Reads the top mip as four bytes a texel in red, green, blue, alpha order for the picture
// encoders. Formats outside the two groups below are refused, not converted.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::ReadRgba(DAL_Pixels& pixels)
{
    const std::uint32_t value = DAL_FormatValue(format_.load(std::memory_order_relaxed));
    const bool rgba = value >= DAL_FORMAT_R8G8B8A8_UNORM && value <= DAL_FORMAT_R8G8B8A8_SINT;
    const bool bgra = value == DAL_FORMAT_B8G8R8A8_UNORM || value == DAL_FORMAT_B8G8R8X8_UNORM;
    if ((!rgba && !bgra) || !pixels.Allocate(MipWidth(0), MipHeight(0), 4) ||
        !ReadLevel(pixels.Data(), 0, 0, 0, static_cast<std::uint32_t>(pixels.RowBytes())))
        return false;
    if (bgra)
    {
        // Stored bytes 10, 20, 30, 40 become 30, 20, 10, 40. The X8 format has no meaning in its
        // fourth byte, so it is made opaque.
        for (std::size_t i = 0; i < pixels.Size(); i += 4)
        {
            std::swap(pixels.Data()[i], pixels.Data()[i + 2]);
            if (value == DAL_FORMAT_B8G8R8X8_UNORM)
                pixels.Data()[i + 3] = 0xFF;
        }
    }
    return true;
}

// Chooses the file type by extension: jpg and png save the top mip as a picture, and other
// extensions save the complete texture as DDS. Named textures are refused.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::SaveToFile(const char* path)
{
    if (path == nullptr || named_ || !storage_.HasResource())
        return false;
    String normalized(path);
    Path::Normalize(normalized);
    const bool jpeg = Path::ExtensionEquals(normalized, String("jpg"));
    if (!jpeg && !Path::ExtensionEquals(normalized, String("png")))
        return SaveDdsFile(normalized.CStr());
    DAL_Pixels pixels;
    if (!ReadRgba(pixels))
        return false;
    const std::vector<std::uint8_t> file = jpeg ? EncodeJPEG(pixels, kJpegQuality) : EncodePNG(pixels);
    const std::unique_ptr<Stream> stream = DAL_OpenFile(normalized.CStr(), 1);
    // The write takes a 32-bit size, so a larger file has to be refused before the cast below.
    if (file.empty() || file.size() > std::numeric_limits<std::uint32_t>::max() || stream == nullptr)
        return false;
    const auto size = static_cast<std::uint32_t>(file.size());
    const bool written = stream->Write(file.data(), size) == size;
    // Close stands first so that it also runs after a short write; its own failure counts as a
    // failed save.
    return stream->Close() && written;
}

// Every subresource, face by face and mip by mip, each mip's slices in
// order: the order of a DDS file's data.
template <typename Interface>
bool DAL_DX11_TextureBase<Interface>::SaveDdsFile(const char* path)
{
    const std::shared_ptr<d3d11::Resource> resource = storage_.GetResource();
    const std::uint32_t mips = mipCount_.load(std::memory_order_relaxed);
    std::uint64_t total = 0;
    // Sums one face and then multiplies by the faces. A 4 x 4 texture of 4-byte texels with 3 mips
    // gives 64 + 16 + 4 = 84 bytes a face.
    for (std::uint32_t mip = 0; mip < mips; ++mip)
        total += d3d11::GetRegionBytes(resource->GetFormat(), MipWidth(mip), MipHeight(mip)) * MipDepth(mip);
    total *= Faces();
    // Zero means a format without a size or a texture without mips. The sum is kept in 64 bits so
    // that one too large for SaveDds is seen before it is narrowed.
    if (total == 0 || total > std::numeric_limits<std::uint32_t>::max())
        return false;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(total));
    std::uint64_t offset = 0;
    for (std::uint32_t face = 0; face < Faces(); ++face)
        for (std::uint32_t mip = 0; mip < mips; ++mip)
            for (std::uint32_t slice = 0; slice < MipDepth(mip); ++slice)
            {
                // Pitch 0 packs the rows, so each slice fills exactly the bytes by which the
                // offset moves on. One failed read abandons the save before a file is written.
                if (!ReadLevel(data.data() + offset, mip, face, slice, 0))
                    return false;
                offset += d3d11::GetRegionBytes(resource->GetFormat(), MipWidth(mip), MipHeight(mip));
            }
    const std::uint32_t kind = this->GetKind();
    // Depth is passed for volumes only; the other kinds give 0.
    return SaveDds(path, data.data(), static_cast<std::uint32_t>(total), format_.load(std::memory_order_relaxed),
                   MipWidth(0), MipHeight(0), kind == DAL_KIND_TEXTURE3D ? MipDepth(0) : 0, mips, kind);
}

// The template's methods are defined in this source, so an interface without a line here would not
// link.
template class DAL_DX11_TextureBase<DAL_Texture1D>;
template class DAL_DX11_TextureBase<DAL_Texture2D>;
template class DAL_DX11_TextureBase<DAL_Texture3D>;
template class DAL_DX11_TextureBase<DAL_TextureCUBE>;
