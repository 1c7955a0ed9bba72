/*
 * Matches is the entry point and uses the two PNG helpers for its files. It either stores the
 * picture or reads the stored one, compares the two pixel by pixel while building the diff, and
 * returns a gtest result whose message names the cause. A missing or unreadable stored picture is
 * a failure, not a reason to create one.
 */
#pragma once

#include "dal/DAL_PngImage.h"
#include "dal/DAL_Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Compares a drawn picture with a stored PNG. A picture is RGBA bytes, top
// row first. On a mismatch the actual picture and a diff (white where a
// channel is off by more than the tolerance, the actual pixel dimmed
// elsewhere) are written as <name>.actual.png and <name>.diff.png into the
// working folder. With TOLV_UPDATE_GOLDEN set the picture becomes the stored
// one instead.
namespace GoldenImage
{
struct Picture
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Four bytes a pixel without row padding: width * height * 4 in all. The functions below rely
    // on this and do not check it.
    std::vector<std::uint8_t> rgba;
};

inline bool WritePng(const std::filesystem::path& path, const Picture& picture)
{
    DAL_Pixels pixels;
    if (!pixels.Allocate(picture.width, picture.height, 4))
        return false;
    std::copy(picture.rgba.begin(), picture.rgba.end(), pixels.Data());
    const std::vector<std::uint8_t> file = EncodePNG(pixels);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // An empty encoding must count as a failure too, since writing no bytes leaves the stream
    // good.
    return !file.empty() && out.good();
}

inline bool ReadPng(const std::filesystem::path& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes raw, without skipping whitespace. A file that does
    // not open gives an empty vector, which the check below turns into false, with the picture
    // left as it was.
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DAL_Pixels pixels;
    if (file.empty() || !DAL_DecodePngPixels(file.data(), file.size(), true, pixels))
        return false;
    picture.width = pixels.Width();
    picture.height = pixels.Height();
    picture.rgba.assign(pixels.Data(), pixels.Data() + pixels.Size());
    return true;
}

inline ::testing::AssertionResult Matches(const Picture& actual, const std::string& goldenFolder,
                                          const std::string& name, int tolerance)
{
    const std::filesystem::path golden = std::filesystem::path(goldenFolder) / (name + ".png");
    if (std::getenv("TOLV_UPDATE_GOLDEN") != nullptr)
    {
        if (!WritePng(golden, actual))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "stored as " << golden;
    }
    Picture expected;
    const bool read = ReadPng(golden, expected);
    // Stays 0 when the sizes differ; the choice of message below depends on that.
    std::size_t wrong = 0;
    // Starting from a copy gives the diff its size, and on a size mismatch it is written as this
    // plain copy.
    Picture diff = actual;
    if (read && expected.width == actual.width && expected.height == actual.height)
    {
        for (std::size_t pixel = 0; pixel < actual.rgba.size(); pixel += 4)
        {
            bool off = false;
            // The bytes are subtracted as int, so 10 against 14 gives -4 and a distance of 4: off
            // at tolerance 3, fine at 4. Alpha counts like the colours.
            for (std::size_t channel = 0; channel < 4; ++channel)
                off = off || std::abs(actual.rgba[pixel + channel] - expected.rgba[pixel + channel]) > tolerance;
            wrong += off ? 1 : 0;
            for (std::size_t channel = 0; channel < 3; ++channel)
                diff.rgba[pixel + channel] = off ? 255 : static_cast<std::uint8_t>(actual.rgba[pixel + channel] / 4);
            // Opaque, so that the diff can be seen even where the picture is transparent.
            diff.rgba[pixel + 3] = 255;
        }
        if (wrong == 0)
            return ::testing::AssertionSuccess();
    }
    WritePng(name + ".actual.png", actual);
    if (read)
        WritePng(name + ".diff.png", diff);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // With the picture read, no wrong pixels here can only mean different sizes, because an equal
    // match has already returned.
    if (!read)
        failure << "cannot read " << golden;
    else if (wrong == 0)
        failure << name << " is " << actual.width << "x" << actual.height << ", the stored picture "
                << expected.width << "x" << expected.height;
    else
        failure << wrong << " pixels of " << name << " differ by more than " << tolerance;
    return failure << "; wrote " << (std::filesystem::current_path() / (name + ".actual.png"));
}
}
