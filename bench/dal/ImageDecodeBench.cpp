/*
 * Times the engine's PNG and JPEG decoders against plain loops over libpng and libjpeg. PngFile
 * and JpegFile encode a generated picture in memory on their first call and keep the result, so
 * both decoders of a pair read the same bytes and no disk is involved. The benchmarks fetch the
 * file before their timed loop, which keeps the encoding out of the result. Append and ReadCursor
 * connect libpng to memory, while libjpeg brings its own memory source and destination.
 */
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_PngImage.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace
{
constexpr std::uint32_t kEdge = 2048;
using Bytes = std::vector<std::uint8_t>;

// A picture with gradients and noise, so that neither codec has it easy.
Bytes Picture(std::uint32_t channels)
{
    Bytes pixels(std::size_t{kEdge} * kEdge * channels);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const std::size_t texel = i / channels;
        // The column adds 0 to 255, the row 0 to 127 and the noise's top three bits 0 to 7. A sum
        // above 255 wraps in the cast: 389 becomes 133. The channels of a texel share the gradient
        // but get their own noise.
        pixels[i] = static_cast<std::uint8_t>((texel % kEdge) / 8 + (texel / kEdge) / 16 + (noise >> 29));
    }
    return pixels;
}

// libpng hands over its output in pieces; the io pointer is the vector given to png_set_write_fn.
void Append(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

const Bytes& PngFile()
{
    static const Bytes file = [] {
        const Bytes pixels = Picture(4);
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, Append, nullptr);
        png_set_IHDR(png, info, kEdge, kEdge, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::uint32_t y = 0; y < kEdge; ++y)
            png_write_row(png, &pixels[std::size_t{y} * kEdge * 4]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const Bytes& JpegFile()
{
    static const Bytes file = [] {
        const Bytes pixels = Picture(3);
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        // Starting from null, jpeg_mem_dest allocates the buffer itself and enlarges it as needed.
        // Buffer and size are final only after jpeg_finish_compress, and freeing the buffer is
        // left to the caller.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kEdge;
        info.image_height = kEdge;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // Needs in_color_space to be set already, and must come before jpeg_set_quality, whose
        // tables it would otherwise overwrite with the defaults.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < kEdge)
        {
            // libjpeg takes rows as non-const pointers but only reads them when compressing.
            // jpeg_write_scanlines advances next_scanline, which ends the loop.
            auto* row = const_cast<JSAMPLE*>(&pixels[std::size_t{info.next_scanline} * kEdge * 3]);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        Bytes out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }();
    return file;
}

// Reading position in a file it does not own; the bytes must stay in place while libpng reads.
struct PngCursor
{
    const Bytes* file;
    std::size_t offset;
};

// libpng asks for its input in order, so a running offset is enough.
void ReadCursor(png_structp png, png_bytep target, std::size_t length)
{
    auto* cursor = static_cast<PngCursor*>(png_get_io_ptr(png));
    std::memcpy(target, cursor->file->data() + cursor->offset, length);
    cursor->offset += length;
}

void OurPng(benchmark::State& state)
{
    const Bytes& file = PngFile();
    for (auto _ : state)
    {
        // Made anew in each iteration, so the picture's memory is part of the time, as in the
        // plain loops.
        DAL_Pixels texels;
        benchmark::DoNotOptimize(DecodePNG(file.data(), file.size(), texels));
    }
}

// libpng's own loop over a trusted file: no checks, no transformations.
// Like the engine's decoder it fills a new picture each time, from the same
// heap, so the comparison weighs the decoding and not fresh pages.
void PlainPng(benchmark::State& state)
{
    const Bytes& file = PngFile();
    // Only the list of row pointers is reused; its entries are set again for each new picture.
    std::vector<png_bytep> rows(kEdge);
    for (auto _ : state)
    {
        // new[] leaves the bytes unset, so no time goes into clearing 2048 * 2048 * 4 = 16777216
        // bytes that the decoder overwrites.
        const std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[std::size_t{kEdge} * kEdge * 4]);
        for (std::uint32_t y = 0; y < kEdge; ++y)
            rows[y] = &pixels[std::size_t{y} * kEdge * 4];
        PngCursor cursor{&file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &cursor, ReadCursor);
        png_read_info(png, info);
        // The file holds 8-bit RGBA, so without any transformation a decoded row is 2048 * 4 =
        // 8192 bytes, just the distance between the row pointers.
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void OurJpeg(benchmark::State& state)
{
    const Bytes& file = JpegFile();
    for (auto _ : state)
    {
        DAL_Pixels texels;
        benchmark::DoNotOptimize(DecodeJPEG(file.data(), file.size(), texels));
    }
}

// libjpeg's own scanline loop into a new picture of RGBA rows.
void PlainJpeg(benchmark::State& state)
{
    const Bytes& file = JpegFile();
    for (auto _ : state)
    {
        const std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[std::size_t{kEdge} * kEdge * 4]);
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        // Has to stand between jpeg_read_header, which sets a default, and jpeg_start_decompress,
        // which fixes the output format. Four bytes a pixel match the rows of the picture,
        // although the file stores three components.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // jpeg_read_scanlines advances output_scanline, so the row's address is worked out
            // again on each pass.
            JSAMPROW row = &pixels[std::size_t{info.output_scanline} * kEdge * 4];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
}
} // namespace

BENCHMARK(OurPng)->Name("DecodePng2048@DecodePNG")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPng)->Name("DecodePng2048@libpng")->Unit(benchmark::kMillisecond);
BENCHMARK(OurJpeg)->Name("DecodeJpeg2048@DecodeJPEG")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainJpeg)->Name("DecodeJpeg2048@libjpeg")->Unit(benchmark::kMillisecond);
