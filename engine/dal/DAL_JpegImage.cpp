#include "dal/DAL_JpegImage.h"

#include "core/JpegMemoryLimit.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace
{
// libjpeg's error exit must not return: it jumps back to the decode or
// the encode.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

void DiscardMessage(j_common_ptr) {}

// libjpeg reports data that is corrupt or ends early as a warning and goes
// on with made-up grey; such a file is refused, so such a warning ends the
// decoding as an error does. Its other warnings are about details the
// decoder does not use (an unknown JFIF revision, a bad ICC profile, an
// unknown Adobe colour transform) and pass. Trace messages (level 0 and up)
// are not about the data.
bool MeansCorruptData(int code)
{
    switch (code)
    {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    if (MeansCorruptData(info->err->msg_code))
        ErrorExit(info);
}

// Every 8 x 8 block of every component begins with a Huffman-coded DC
// difference of at least one bit, and in a sequential scan with at least
// one more bit for its AC coefficients (their end-of-block code, if
// nothing else). Arithmetic coding can code a flat block in a fraction of
// a bit, so it has no such floor.
bool CanHoldPicture(const jpeg_decompress_struct& info, std::size_t size)
{
    if (info.arith_code)
        return true;
    std::uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += std::uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
    const std::uint64_t bitsPerBlock = info.progressive_mode ? 1 : 2;
    return blocks * bitsPerBlock <= std::uint64_t{size} * 8;
}

bool IsColour(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB;
}

// Grey and four-component pictures go through a row of their own and give
// their first component as R, G and B.
void ReadThroughRow(jpeg_decompress_struct& info, DAL_Pixels& pixels)
{
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(info.output_components),
                                               1);
    const std::uint32_t step = pixels.BytesPerPixel();
    const bool colour = info.output_components >= 3;
    while (info.output_scanline < info.output_height)
    {
        std::uint8_t* target = pixels.Row(info.output_scanline);
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            return;
        const JSAMPLE* source = row[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, source += info.output_components, target += step)
        {
            target[0] = source[0];
            target[1] = colour ? source[1] : source[0];
            target[2] = colour ? source[2] : source[0];
            if (step == 4)
                target[3] = 0xFF;
        }
    }
}

// Holds nothing that needs destroying: the error exit jumps over the frames
// between here and libjpeg. The caller destroys the decompressor, which is
// safe however far its creation got.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, const std::uint8_t* data, std::size_t size,
            std::uint32_t bytesPerPixel, DAL_Pixels& pixels)
{
    if (setjmp(errors.escape) != 0)
        return false;
    jpeg_create_decompress(&info);
    JpegMemoryLimit::Apply(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!DAL_Pixels::WithinBudget("JPEG", info.image_width, info.image_height) || !CanHoldPicture(info, size))
        return false;
    // Colour pictures are read in place, as RGB or as RGBA with opaque alpha.
    const bool colour = IsColour(info) && info.num_components == 3;
    if (colour)
        info.out_color_space = bytesPerPixel == 4 ? JCS_EXT_RGBA : JCS_RGB;
    const bool direct = colour;
    jpeg_start_decompress(&info);
    if (!pixels.Allocate(info.output_width, info.output_height, bytesPerPixel))
        return false;
    if (direct)
    {
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels.Row(info.output_scanline);
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                return false;
        }
    }
    else
        ReadThroughRow(info, pixels);
    if (info.output_scanline < info.output_height)
        return false;
    jpeg_finish_decompress(&info);
    return true;
}

// A bound on a 4:2:0 file of the picture at any quality: three bytes a
// pixel over whole 16 x 16 units, and the headers. libjpeg grows a buffer it
// made itself but leaves it unreachable when an error stops the encoding,
// so the encoder starts it with a block of its own this large.
std::size_t EncodedBound(const DAL_Pixels& pixels)
{
    const std::size_t width = (std::size_t{pixels.Width()} + 15) & ~std::size_t{15};
    const std::size_t height = (std::size_t{pixels.Height()} + 15) & ~std::size_t{15};
    return width * height * 3 + 2048;
}

// As Decode: holds nothing that needs destroying.
bool Encode(jpeg_compress_struct& info, ErrorManager& errors, const DAL_Pixels& pixels, int quality,
            unsigned char** buffer, unsigned long* size)
{
    if (setjmp(errors.escape) != 0)
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = pixels.Width();
    info.image_height = pixels.Height();
    info.input_components = static_cast<int>(pixels.BytesPerPixel());
    // Alpha is not stored.
    info.in_color_space = pixels.BytesPerPixel() == 4 ? JCS_EXT_RGBA : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = pixels.Row(info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace

bool DAL_DecodeJpegPixels(const std::uint8_t* data, std::size_t size, std::uint32_t bytesPerPixel,
                               DAL_Pixels& pixels)
{
    pixels.Free();
    if (data == nullptr || size == 0)
        return false;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = DiscardMessage;
    errors.base.emit_message = OnMessage;
    const bool decoded = Decode(info, errors, data, size, bytesPerPixel, pixels);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        pixels.Free();
    return decoded;
}

bool DecodeJPEG(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels)
{
    return DAL_DecodeJpegPixels(data, size, 4, texels);
}

std::vector<std::uint8_t> EncodeJPEG(const DAL_Pixels& pixels, int quality)
{
    std::vector<std::uint8_t> file;
    if (pixels.Data() == nullptr || (pixels.BytesPerPixel() != 3 && pixels.BytesPerPixel() != 4))
        return file;
    const std::size_t bound = EncodedBound(pixels);
    auto* own = static_cast<unsigned char*>(std::malloc(bound));
    if (own == nullptr)
        return file;
    unsigned char* buffer = own;
    unsigned long size = bound;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = DiscardMessage;
    if (Encode(info, errors, pixels, quality, &buffer, &size))
        file.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // A buffer libjpeg made in place of the block is the caller's too.
    if (buffer != own)
        std::free(buffer);
    std::free(own);
    return file;
}
