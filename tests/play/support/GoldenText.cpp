/*
 * Reduces a screen region to a mask of its bright pixels and compares that with a stored crop.
 * With the update variable set, ShownOn writes the mask as the crop instead, while Matches still
 * compares.
 */
#include "GoldenText.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace
{
// Of the region's pixels, how many may differ from the stored crop.
constexpr float kDifferingShare = 0.03f;

std::filesystem::path GoldenPath(const std::string& name)
{
    return std::filesystem::path(TOLV_PLAY_GOLDEN_FOLDER) / (name + ".png");
}

// Some pixels of the text and some of the ground around it.
bool HasText(const GoldenImage::Picture& mask)
{
    std::size_t lit = 0;
    // The pixels lie four bytes apart, and the first byte of each tells lit from dark.
    for (std::size_t at = 0; at < mask.rgba.size(); at += 4)
        lit += mask.rgba[at] != 0 ? 1 : 0;
    return lit > 0 && lit < mask.rgba.size() / 4;
}
} // namespace

GoldenText::GoldenText(std::string name, const ScreenRegion& region, float threshold)
    : name_(std::move(name)), region_(region), threshold_(threshold)
{
}

bool GoldenText::Stored(const GoldenImage::Picture& mask)
{
    // A mask without any text, or lit all over, is not stored, however still it holds.
    const bool still = DifferingShare(mask, previous_) == 0.0f && HasText(mask);
    previous_ = mask;
    return still && GoldenImage::WritePng(GoldenPath(name_), mask);
}

bool GoldenText::ShownOn(const GoldenImage::Picture& screen)
{
    const GoldenImage::Picture mask = TextMask(screen, region_, threshold_);
    if (std::getenv("TOLV_UPDATE_GOLDEN") != nullptr)
        return Stored(mask);
    return Matches(screen);
}

bool GoldenText::Matches(const GoldenImage::Picture& screen)
{
    const GoldenImage::Picture mask = TextMask(screen, region_, threshold_);
    // Once loaded, the crop is kept, so this object does not see a file that Stored rewrites
    // later.
    if (golden_.rgba.empty() && !GoldenImage::ReadPng(GoldenPath(name_), golden_))
        return false;
    return DifferingShare(mask, golden_) <= kDifferingShare;
}
