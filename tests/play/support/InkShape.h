#pragma once

#include "ScreenRegion.h"

#include <functional>
#include <string>
#include <vector>

// The shape of some ink, cut to its box: a text as a font file draws it, or
// the pixels of a screen region in the text's colour. Two shapes are
// compared once scaled to the same box, so a text drawn at any size matches
// the font's own drawing of it.
class InkShape
{
public:
    // The text drawn by the font file at a large size; empty when the file
    // cannot be read or the text has no ink.
    static InkShape FromFont(const std::string& fontFile, const std::u32string& text);
    static InkShape FromScreen(const GoldenImage::Picture& screen, const ScreenRegion& region,
                               const std::function<bool(const Colour&)>& isInk);
    // How well the region's ink agrees with the text as the font file draws
    // it, 0..1 as for Overlap.
    static float TextMatch(const std::string& fontFile, const std::u32string& text, const GoldenImage::Picture& screen,
                           const ScreenRegion& region, const std::function<bool(const Colour&)>& isInk);

    bool Empty() const { return width_ == 0 || height_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    InkShape Scaled(int width, int height) const;
    // How well two shapes agree once this one is scaled to the other's box:
    // the ink both have over the ink either has, 0..1.
    float Overlap(const InkShape& other) const;

private:
    InkShape() = default;
    InkShape(int width, int height, std::vector<bool> ink);
    // The part of the shape within its ink's box.
    InkShape Trimmed() const;
    bool At(int x, int y) const { return ink_[static_cast<std::size_t>(y * width_ + x)]; }

    int width_ = 0;
    int height_ = 0;
    std::vector<bool> ink_;
};
