#include "dal/Device_OpenGL/DAL_GLSL_LoadJPG.h"

#include "core/JpegMemoryLimit.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
// libjpeg's error exit must not return: it jumps back to the decode.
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
// on with made-up grey; such a file is refused, so the first warning ends
// the decoding as an error does. Trace messages (level 0 and up) are not
// about the data.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ++info->err->num_warnings;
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
void ReadThroughRow(jpeg_decompress_struct& info, DAL_GLSL_Pixels& pixels)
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
            std::uint32_t bytesPerPixel, DAL_GLSL_Pixels& pixels)
{
    if (setjmp(errors.escape) != 0)
        return false;
    jpeg_create_decompress(&info);
    JpegMemoryLimit::Apply(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.image_width > DAL_GLSL_Pixels::kMaxEdge || info.image_height > DAL_GLSL_Pixels::kMaxEdge ||
        !CanHoldPicture(info, size))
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
} // namespace

bool DAL_GLSL_DecodeJpegPixels(const std::uint8_t* data, std::size_t size, std::uint32_t bytesPerPixel,
                               DAL_GLSL_Pixels& pixels)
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

bool DecodeJPEG(const std::uint8_t* data, std::size_t size, DAL_GLSL_Pixels& texels)
{
    return DAL_GLSL_DecodeJpegPixels(data, size, 4, texels);
}

DAL_GLSL_LoadedTexture LoadJPEG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest)
{
    DAL_GLSL_Pixels pixels;
    if (!DAL_GLSL_DecodeJpegPixels(data, size, 3, pixels))
        return {};
    return DAL_GLSL_UploadPixels(pixels, mipRequest);
}
