/*
 * Gets texels into main memory by one of three routes: copied in a constructor, decoded from a
 * stream, or decoded from the named file, either directly or on the loader thread. Both decoding
 * routes end in Decode, which picks a decoder and replaces the held block only on success. Threads
 * meet on ready_: it is stored after the texels, and WaitReady and the destructor wait for the job
 * only while it is false.
 */
#include "dal/DAL_PixelTextureHandle.h"

#include "core/HashId.h"
#include "core/MemoryManager.h"
#include "dal/DAL_BmpImage.h"
#include "dal/DAL_DdsImage.h"
#include "dal/DAL_FileData.h"
#include "dal/DAL_ImageRefusal.h"
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_PngImage.h"
#include "dal/DAL_TgaImage.h"
#include "vfs/Path.h"

#include <cstring>
#include <limits>

namespace
{
constexpr const char* kMemoryName = "<memory>";

using Decoder = bool (*)(const std::uint8_t*, std::size_t, DAL_Pixels&);

Decoder DecoderByExtension(const String& name)
{
    String normalized(name);
    Path::Normalize(normalized);
    const struct
    {
        const char* extension;
        Decoder decode;
    } decoders[] = {{"dds", DecodeDDS}, {"bmp", DecodeBMP}, {"tga", DecodeTGA}, {"jpg", DecodeJPEG}, {"png", DecodePNG}};
    for (const auto& entry : decoders)
        if (Path::ExtensionEquals(normalized, String(entry.extension)))
            return entry.decode;
    return nullptr;
}

// TGA data has no leading signature, so it is the fallback: unknown, short or empty data goes to
// DecodeTGA and the result is never null.
Decoder DecoderBySignature(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return DecodeDDS;
    if (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return DecodePNG;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return DecodeBMP;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return DecodeJPEG;
    return DecodeTGA;
}
} // namespace

DAL_PixelTextureHandle::DAL_PixelTextureHandle(DAL_ObjectList<DAL_PixelTextureHandle>& list, std::uint32_t width,
                                               std::uint32_t height, const void* pixels)
    : list_(list), name_(kMemoryName), key_(kMemoryKey)
{
    // Both factors are below 2^32, so their product fits; the byte count is
    // kept below 4 GiB.
    const std::uint64_t texels = std::uint64_t{width} * height;
    // May wrap for huge sizes, so the test below is made on texels and size is used only once that
    // has passed.
    const std::uint64_t size = texels * 4;
    // The quotient rounds down to 1073741823 texels, 4294967292 bytes; 32768 x 32768 is one texel
    // too many.
    if (texels != 0 && texels <= std::numeric_limits<std::uint32_t>::max() / 4)
    {
        pixels_ = static_cast<std::uint8_t*>(MemoryManager::Alloc(size));
        if (pixels_ != nullptr)
        {
            width_ = width;
            height_ = height;
            // Undefined contents would leak old heap bytes to whoever reads them.
            if (pixels != nullptr)
                std::memcpy(pixels_, pixels, size);
            else
                std::memset(pixels_, 0, size);
        }
    }
    ready_.store(true, std::memory_order_release);
}

DAL_PixelTextureHandle::DAL_PixelTextureHandle(DAL_ObjectList<DAL_PixelTextureHandle>& list, const char* name)
    : list_(list), name_(name != nullptr ? name : ""), key_(HashIdPath(name != nullptr ? name : ""))
{
}

DAL_PixelTextureHandle::~DAL_PixelTextureHandle()
{
    if (!IsReady())
    {
        RaisePriority();
        WaitUntilDone();
    }
    list_.Remove(this);
}

bool DAL_PixelTextureHandle::WaitReady()
{
    // The acquire load in IsReady pairs with the release stores here, so a caller that sees true
    // also sees the size and texels.
    if (IsReady())
        return true;
    RaisePriority();
    WaitUntilDone();
    // Asked again because a finished job need not have loaded: Execute ignores arguments other
    // than 1 and 2.
    return IsReady();
}

void DAL_PixelTextureHandle::Execute(std::uint32_t argument)
{
    if (argument == 1 || argument == 2)
        LoadNow();
}

void DAL_PixelTextureHandle::LoadNow()
{
    DAL_FileData file;
    if (file.Load(name_))
    {
        DAL_ImageRefusal::FileScope refusal(name_);
        if (!Decode(file.Data(), file.Size(), true))
            refusal.Refused(DAL_ImageRefusal::kUndecoded);
    }
    // Stored on failure too, or a missing or undecodable file would never count as ready.
    ready_.store(true, std::memory_order_release);
}

void DAL_PixelTextureHandle::LoadFromStream(Stream& stream)
{
    DAL_FileData content;
    if (content.Take(stream))
        Decode(content.Data(), content.Size(), false);
}

bool DAL_PixelTextureHandle::Decode(const std::uint8_t* data, std::size_t size, bool byExtension)
{
    const Decoder decode = byExtension ? DecoderByExtension(name_) : DecoderBySignature(data, size);
    DAL_Pixels texels;
    if (decode == nullptr || !decode(data, size, texels))
        return false;
    MemoryManager::Free(pixels_);
    // Sizes must be read before Release, which sets them to zero.
    width_ = texels.Width();
    height_ = texels.Height();
    pixels_ = texels.Release();
    return true;
}
