#pragma once

#include "ScreenRegion.h"

#include <string>

// A text the screen shows, known by its shape: the region's pixels brighter
// than a threshold, against a stored black-and-white crop "<name>.png" of
// the golden folder. A few pixels may differ, where the scene behind the
// text shines through its edges. With TOLV_UPDATE_GOLDEN set, the region's
// shape becomes the stored crop once it has held still between two looks:
// ask only once the screen is known to be the one with the text.
class GoldenText
{
public:
    GoldenText(std::string name, const ScreenRegion& region, float threshold = 150.0f);

    bool ShownOn(const GoldenImage::Picture& screen);
    // The comparison alone, also while the stored crops are updated.
    bool Matches(const GoldenImage::Picture& screen);
    const std::string& Name() const { return name_; }

private:
    bool Stored(const GoldenImage::Picture& mask);

    std::string name_;
    ScreenRegion region_;
    float threshold_;
    GoldenImage::Picture golden_;
    GoldenImage::Picture previous_;
};
