/*
 * Decodes and encodes PNG through libpng, with engine allocators and in-memory input and output.
 * Decoding checks the signature, reads the header, applies the size checks, sets up the
 * conversions to 8-bit RGB or RGBA, and only then allocates and reads the rows. libpng reports
 * errors by a long jump back into Decode or Encode, so whatever needs freeing lives in the calling
 * function's decoder or encoder struct, and that function drops partial results.
 */
#include "dal/DAL_PngImage.h"

#include "core/DeflateLimit.h"
#include "core/LibAllocators.h"
#include "core/MemoryManager.h"
#include "core/MemoryStream.h"

#include <csetjmp>
#include <limits>

#include <png.h>

namespace
{
constexpr std::size_t kSignatureSize = 8;

// Lives in the frame that calls Decode, so its destructor runs after an error jump as well as
// after a normal return. Members are filled in as they are made, and info may still be null when
// it goes.
struct PngDecoder
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Engine heap block of row pointers into the pixels.
    png_bytep* rows = nullptr;

    ~PngDecoder()
    {
        MemoryManager::Free(rows);
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

png_voidp Allocate(png_structp, png_alloc_size_t size)
{
    return LibMalloc(size);
}

void Deallocate(png_structp, png_voidp block)
{
    LibFree(block);
}

// libpng's error handler must not return: it jumps back to the decode.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings are dropped and the decode or encode goes on.
void OnWarning(png_structp, png_const_charp) {}

void ReadFromStream(png_structp png, png_bytep target, std::size_t length)
{
    auto* stream = static_cast<MemoryStream*>(png_get_io_ptr(png));
    // Tested before the cast, which would otherwise cut a longer length down to 32 bits. png_error
    // does not return, so a short read ends the decode.
    if (length > std::numeric_limits<std::uint32_t>::max() ||
        stream->Read(target, static_cast<std::uint32_t>(length)) != length)
        png_error(png, "truncated");
}

// The file's own pixels, before any expansion, come out of deflate data
// that the file must hold; checked before the picture takes any memory.
bool FileCanHoldPicture(png_structp png, png_infop info, std::size_t fileSize)
{
    // Must run before the conversions are applied, since they change the depth and channels
    // reported. A 1000 x 1000 picture of 1-bit grey counts as 125000 bytes here, though it becomes
    // 4000000 as RGBA.
    const std::uint64_t pixelBits = std::uint64_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
    const std::uint64_t pixels = std::uint64_t{png_get_image_width(png, info)} * png_get_image_height(png, info);
    return DeflateLimit::CanInflateTo(fileSize, pixels * pixelBits / 8);
}

// Holds nothing that needs destroying: errors jump over the frames between
// here and libpng, and the caller's decoder frees what was made.
bool Decode(PngDecoder& decoder, MemoryStream& stream, bool forceAlpha, DAL_Pixels& pixels)
{
    png_structp png = decoder.png;
    png_infop info = decoder.info;
    // Has to come before the libpng calls below: an error in one of them returns here with a
    // nonzero value.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, &stream, ReadFromStream);
    // The stream already stands past the signature, so libpng must be told not to expect it.
    png_set_sig_bytes(png, static_cast<int>(kSignatureSize));
    // Limits each side only; the pixel total is left to WithinBudget.
    png_set_user_limits(png, DAL_Pixels::kMaxEdge, DAL_Pixels::kMaxEdge);
    png_read_info(png, info);
    if (!DAL_Pixels::WithinBudget("PNG", png_get_image_width(png, info), png_get_image_height(png, info)) ||
        !FileCanHoldPicture(png, info, stream.Size()))
        return false;
    const png_byte colourType = png_get_color_type(png, info);
    png_set_strip_16(png);
    // Palette entries become RGB, low depths become 8 bits and a tRNS chunk becomes an alpha
    // channel.
    if (colourType == PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) < 8 ||
        png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds a byte only where there is no alpha by now: 8-bit grey goes from 1 channel to 3 and
    // then 4, while RGBA stays as it is.
    if (forceAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Comes after all the conversions, so that the channels, depth and row size read below
    // describe the converted rows.
    png_read_update_info(png, info);
    const std::uint32_t channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4))
        return false;
    // libpng writes its own row size at each row pointer, so a difference from RowBytes would run
    // past the row.
    if (!pixels.Allocate(png_get_image_width(png, info), png_get_image_height(png, info), channels) ||
        png_get_rowbytes(png, info) != pixels.RowBytes())
        return false;
    // Kept in the decoder rather than a local, so an error jump while reading does not leak it.
    decoder.rows = static_cast<png_bytep*>(MemoryManager::Alloc(sizeof(png_bytep) * pixels.Height()));
    if (decoder.rows == nullptr)
        return false;
    for (std::uint32_t y = 0; y < pixels.Height(); ++y)
        decoder.rows[y] = pixels.Row(y);
    png_read_image(png, decoder.rows);
    // An error after the last row still fails the whole decode.
    png_read_end(png, nullptr);
    return true;
}

struct PngEncoder
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngEncoder() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

void AppendToFile(png_structp png, png_bytep data, std::size_t length)
{
    auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    file->insert(file->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// As Decode: errors jump back here over libpng's frames; the file grows in
// the caller's vector.
bool Encode(PngEncoder& encoder, const DAL_Pixels& pixels, std::vector<std::uint8_t>& file)
{
    png_structp png = encoder.png;
    png_infop info = encoder.info;
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, &file, AppendToFile, FlushNothing);
    png_set_IHDR(png, info, pixels.Width(), pixels.Height(), 8,
                 pixels.BytesPerPixel() == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < pixels.Height(); ++y)
        png_write_row(png, pixels.Row(y));
    png_write_end(png, nullptr);
    return true;
}
} // namespace

bool DAL_DecodePngPixels(const std::uint8_t* data, std::size_t size, bool forceAlpha, DAL_Pixels& pixels)
{
    // Freed first, so the early returns below leave the caller with an empty picture and not an
    // old one.
    pixels.Free();
    if (data == nullptr || size <= kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0)
        return false;
    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead) || !stream.Seek(kSignatureSize))
        return false;
    PngDecoder decoder;
    decoder.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, nullptr, Allocate,
                                           Deallocate);
    if (decoder.png == nullptr)
        return false;
    decoder.info = png_create_info_struct(decoder.png);
    if (decoder.info == nullptr)
        return false;
    if (Decode(decoder, stream, forceAlpha, pixels))
        return true;
    // An error jump can leave a block allocated and partly filled.
    pixels.Free();
    return false;
}

bool DecodePNG(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels)
{
    return DAL_DecodePngPixels(data, size, true, texels);
}

std::vector<std::uint8_t> EncodePNG(const DAL_Pixels& pixels)
{
    std::vector<std::uint8_t> file;
    if (pixels.Data() == nullptr || (pixels.BytesPerPixel() != 3 && pixels.BytesPerPixel() != 4))
        return file;
    PngEncoder encoder;
    encoder.png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, nullptr, Allocate,
                                            Deallocate);
    if (encoder.png == nullptr)
        return file;
    encoder.info = png_create_info_struct(encoder.png);
    // Output written before an error is already in the vector; clearing it makes every failure an
    // empty file.
    if (encoder.info == nullptr || !Encode(encoder, pixels, file))
        file.clear();
    return file;
}
