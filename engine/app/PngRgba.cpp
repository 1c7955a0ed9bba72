/*
 * Decodes RGBA PNG data from a stream straight into an RgbaImage through libpng. Read checks the
 * signature and passes on to ReadAfterSignature, which sets up the libpng structures, lets Decode
 * do the work and then frees everything. Errors inside libpng jump back to Decode, so cleanup
 * lives in its caller, where it runs after success and failure alike.
 */
#include "app/PngRgba.h"

#include "core/DeflateLimit.h"
#include "core/LibAllocators.h"
#include "core/MemoryManager.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>

namespace
{
    void ReadBytes(png_structp png, png_bytep data, png_size_t length)
    {
        auto* stream = static_cast<Stream*>(png_get_io_ptr(png));
        // libpng expects this callback to deliver the full length or not return. On a short read
        // png_error leaves through OnError and lands at the setjmp in Decode.
        if (length > UINT32_MAX || stream->Read(data, static_cast<std::uint32_t>(length)) != length)
            png_error(png, "truncated");
    }

    // libpng's own handlers print; a refused image is reported by the result.
    [[noreturn]] void OnError(png_structp png, png_const_charp)
    {
        png_longjmp(png, 1);
    }

    void OnWarning(png_structp, png_const_charp) {}

    png_voidp PngHeapAlloc(png_structp, png_alloc_size_t size)
    {
        return LibMalloc(size);
    }

    void PngHeapFree(png_structp, png_voidp block)
    {
        LibFree(block);
    }

    // An error inside libpng jumps back to the setjmp here, so this frame
    // holds nothing that needs destroying; what it allocates it hands out
    // through the pointers at once.
    bool Decode(png_structp png, png_infop info, std::uint64_t fileSize, RgbaImage* image, png_bytep** rows)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        // The signature bytes are already consumed, so libpng must be told not to expect them at
        // the stream's position.
        png_set_sig_bytes(png, static_cast<int>(PngRgba::kSignatureSize));
        png_set_user_limits(png, RgbaImage::kMaxSide, RgbaImage::kMaxSide);
        png_read_info(png, info);

        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int bitDepth = 0;
        int colourType = 0;
        png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
        if (colourType != PNG_COLOR_TYPE_RGB_ALPHA)
            return false;
        // The four channels come out of deflate data that the file must
        // hold; checked before the image takes any memory.
        const std::uint64_t pixelBits = 4u * static_cast<std::uint32_t>(bitDepth);
        // Uses the file's own bit depth, before 16-bit channels are cut: a 100 by 100 image at 16
        // bits has 64 bits per pixel and needs 80000 bytes.
        if (!DeflateLimit::CanInflateTo(fileSize, std::uint64_t{width} * height * pixelBits / 8))
            return false;
        if (bitDepth == 16)
            png_set_strip_16(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);

        // The row size is compared after the transformations are applied. A 100 pixel wide image
        // must give 400 bytes per row; a longer row would make libpng write past the end of the
        // image's rows.
        if (width > static_cast<png_uint_32>(RgbaImage::kMaxSide) ||
            height > static_cast<png_uint_32>(RgbaImage::kMaxSide) ||
            !image->Allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)) ||
            png_get_rowbytes(png, info) != image->RowBytes())
            return false;
        *rows = static_cast<png_bytep*>(MemoryManager::Alloc(sizeof(png_bytep) * height));
        if (!*rows)
            return false;
        // The row pointers lead into the image itself, so libpng writes the pixels in place and no
        // copy follows.
        for (png_uint_32 y = 0; y < height; ++y)
            (*rows)[y] = image->Pixel(0, static_cast<std::int32_t>(y));
        png_read_image(png, *rows);
        return true;
    }
}

bool PngRgba::HasSignature(const std::uint8_t* bytes, std::size_t size)
{
    return size >= kSignatureSize && png_sig_cmp(bytes, 0, kSignatureSize) == 0;
}

bool PngRgba::ReadAfterSignature(Stream& stream, RgbaImage& image)
{
    image.Release();
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, nullptr,
                                               PngHeapAlloc, PngHeapFree);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &stream, ReadBytes);
    png_bytep* rows = nullptr;
    const bool decoded = Decode(png, info, stream.Size(), &image, &rows);
    // Freed here because a jump out of libpng skips the rest of Decode; the pointer lives in this
    // frame and survives it.
    MemoryManager::Free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    // A failure midway can leave an allocated, partly filled image, which must not reach the
    // caller.
    if (!decoded)
        image.Release();
    return decoded;
}

bool PngRgba::Read(Stream& stream, RgbaImage& image)
{
    std::uint8_t signature[kSignatureSize];
    if (stream.Read(signature, kSignatureSize) != kSignatureSize || !HasSignature(signature, kSignatureSize))
    {
        image.Release();
        return false;
    }
    return ReadAfterSignature(stream, image);
}
