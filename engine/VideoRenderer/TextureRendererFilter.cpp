/*
 * Accepts uncompressed RGB24, derives picture size and padded row length from the format, and
 * converts each sample into the back buffer of a frame pair. SetMediaType must succeed first, and
 * SetFrames must supply buffers of that same size, or DoRenderSample refuses the sample. The
 * conversion runs under the back buffer's lock, and Advance ends it.
 */
#include "VideoRenderer/TextureRendererFilter.h"

#include "VideoRenderer/VideoFrameBufferPair.h"

// Another format type gives E_INVALIDARG; the right one with a different major type or subtype
// gives E_FAIL.
DirectShow::Result TextureRendererFilter::CheckMediaType(const DirectShow::MediaType& type)
{
    if (type.formatType != DirectShow::FormatType::VideoInfo)
        return DirectShow::E_INVALIDARG;
    if (type.majorType == DirectShow::MajorType::Video && type.subType == DirectShow::SubType::RGB24)
        return DirectShow::S_OK;
    return DirectShow::E_FAIL;
}

DirectShow::Result TextureRendererFilter::SetMediaType(const DirectShow::MediaType* type)
{
    if (type == nullptr || !type->videoInfo)
        return DirectShow::E_FAIL;
    // Widened to 64 bits before the sign is dropped, as -2147483648 has no positive counterpart in
    // 32 bits.
    const std::int64_t width = type->videoInfo->bitmap.width;
    const std::int64_t height = type->videoInfo->bitmap.height < 0 ? -std::int64_t{type->videoInfo->bitmap.height}
                                                                    : type->videoInfo->bitmap.height;
    if (width <= 0 || height == 0)
        return DirectShow::E_FAIL;
    // The sizes come from the stream. Both sides are below 2^32, so their
    // product cannot overflow; once the RGBA picture fits 32 bits, so do the
    // padded source rows, and every later product of the sizes.
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Rows are padded to a multiple of four bytes: width 5 gives 15 + 3 = 18, masked down to 16.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
    if (pixels > 0xFFFFFFFFu / 4 || stride > 0x7FFFFFFFu || stride * static_cast<std::uint64_t>(height) > 0xFFFFFFFFu)
        return DirectShow::E_FAIL;
    // The members change only after every check, so a refused type leaves the earlier sizes in
    // place.
    width_ = static_cast<std::int32_t>(width);
    height_ = static_cast<std::int32_t>(height);
    sourceStride_ = static_cast<std::int32_t>(stride);
    return DirectShow::S_OK;
}

DirectShow::Result TextureRendererFilter::DoRenderSample(DirectShow::MediaSample* sample)
{
    if (sample == nullptr || frames_ == nullptr)
        return DirectShow::E_FAIL;
    const std::uint32_t back = frames_->GetBackIndex();
    // The copy below trusts width_ and height_ for the destination too, so buffers of another size
    // would be overrun.
    if (!frames_->Exists() || frames_->GetWidth() != static_cast<std::uint32_t>(width_) ||
        frames_->GetHeight() != static_cast<std::uint32_t>(height_))
        return DirectShow::E_FAIL;

    CriticalSectionGuard guard(frames_->GetLock(back));
    std::uint8_t* source = nullptr;
    sample->GetPointer(&source);
    if (source == nullptr)
    {
        // The reader then shows the older picture.
        frames_->Advance();
        return DirectShow::E_FAIL;
    }
    // A sample shorter than a whole picture is not read.
    const std::uint64_t needed =
        std::uint64_t{static_cast<std::uint32_t>(sourceStride_)} * static_cast<std::uint32_t>(height_ - 1) +
        std::uint64_t{static_cast<std::uint32_t>(width_)} * 3;
    // The last row counts without its padding: a 5 by 2 picture needs 16 + 15 = 31 bytes.
    if (sample->GetActualDataLength() < needed)
        return DirectShow::E_FAIL;
    std::uint8_t* destination = frames_->GetBuffer(back);
    const std::size_t rowBytes = std::size_t{static_cast<std::uint32_t>(width_)} * 4;
    for (std::int32_t y = 0; y < height_; ++y)
    {
        const std::uint8_t* in = source + std::size_t{static_cast<std::uint32_t>(y)} * sourceStride_;
        // Source row 0 is the bottom line: with height 3, rows 0, 1, 2 land in 2, 1, 0.
        // Destination rows have no padding.
        std::uint8_t* out = destination + std::size_t{static_cast<std::uint32_t>(height_ - 1 - y)} * rowBytes;
        for (std::int32_t x = 0; x < width_; ++x, in += 3, out += 4)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    // Comes after the last pixel, with the lock still held until the return.
    frames_->Advance();
    return DirectShow::S_OK;
}
