/*
 * Encodes a small grey JPEG in memory, then decodes it with the memory limit applied, to show that
 * the limit is stored and still leaves room for a normal decode. Library errors during decoding
 * are turned into a test failure by a jump back into the test.
 */
#include "core/JpegMemoryLimit.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <vector>

namespace
{
    struct ErrorTrap
    {
        // Has to stay the first member: the error handler casts the address of this manager to the
        // address of the whole trap.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    // libjpeg requires that error_exit does not return, and its default handler ends the process;
    // the jump keeps the test program running.
    void JumpOnError(j_common_ptr info)
    {
        std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
    }

    std::vector<unsigned char> EncodeGreyImage(int width, int height)
    {
        jpeg_compress_struct encoder{};
        jpeg_error_mgr errors{};
        encoder.err = jpeg_std_error(&errors);
        jpeg_create_compress(&encoder);
        // With a null buffer and size 0 the library allocates the output itself, and the caller
        // has to release it with free.
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&encoder, &out, &outSize);
        encoder.image_width = static_cast<JDIMENSION>(width);
        encoder.image_height = static_cast<JDIMENSION>(height);
        encoder.input_components = 1;
        encoder.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults(&encoder);
        jpeg_start_compress(&encoder, TRUE);
        std::vector<unsigned char> row(static_cast<std::size_t>(width));
        while (encoder.next_scanline < encoder.image_height)
        {
            // The largest value is 31 * 4 + 15 = 139 for the 32 by 16 image, so the gradient never
            // wraps a byte.
            for (int x = 0; x < width; ++x)
                row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(x * 4 + encoder.next_scanline);
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&encoder, rows, 1);
        }
        // Must come before the bytes are copied, because finishing flushes the output and sets the
        // final pointer and size.
        jpeg_finish_compress(&encoder);
        std::vector<unsigned char> bytes(out, out + outSize);
        jpeg_destroy_compress(&encoder);
        free(out);
        return bytes;
    }
}

TEST(JpegMemoryLimit, CapsTheDecoderAndStillDecodes)
{
    const std::vector<unsigned char> file = EncodeGreyImage(32, 16);
    jpeg_decompress_struct decoder{};
    ErrorTrap trap{};
    decoder.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpOnError;
    // Armed before the first decoder call, since each later call may report an error and land
    // here.
    if (setjmp(trap.jump) != 0)
    {
        jpeg_destroy_decompress(&decoder);
        FAIL() << "the decoder reported an error";
    }
    jpeg_create_decompress(&decoder);
    // Needs the memory manager that jpeg_create_decompress sets up, and comes before the header
    // and image buffers are allocated.
    JpegMemoryLimit::Apply(&decoder);
    EXPECT_EQ(decoder.mem->max_memory_to_use, JpegMemoryLimit::kMaxMemoryToUse);

    jpeg_mem_src(&decoder, file.data(), static_cast<unsigned long>(file.size()));
    ASSERT_EQ(jpeg_read_header(&decoder, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&decoder);
    std::vector<unsigned char> row(decoder.output_width);
    // The output width is known only after jpeg_start_decompress; a grey image needs one byte per
    // pixel.
    int rows = 0;
    while (decoder.output_scanline < decoder.output_height)
    {
        JSAMPROW target[1] = {row.data()};
        rows += static_cast<int>(jpeg_read_scanlines(&decoder, target, 1));
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    EXPECT_EQ(rows, 16);
}

TEST(JpegMemoryLimit, NullDecoderIsIgnored)
{
    JpegMemoryLimit::Apply(nullptr);
}
