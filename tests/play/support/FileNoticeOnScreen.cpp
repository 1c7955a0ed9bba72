#include "FileNoticeOnScreen.h"

#include "InkShape.h"

#include <algorithm>

namespace
{
// A file's line in the menus' size agrees this well with its path as the
// font draws it (thin strokes, kerned, at 0.35 to 0.7), another line of the
// notice with it less than 0.25.
constexpr float kFileNoticeOverlap = 0.3f;
// A row of a line holds this many pixels of text at least; a star or two
// behind the panel is no line.
constexpr int kFileNoticeRowInk = 3;
// Rows without ink inside a line: between the dots of an umlaut and its
// letter.
constexpr int kFileNoticeLineGap = 3;
// The line's box reaches this far above and below its ink.
constexpr int kFileNoticeLineMargin = 3;

// The notices' white over their dark panel.
bool IsFileNoticeText(const Colour& pixel)
{
    return pixel.Brightness() > 100.0f;
}

bool ShowsOk(const GoldenImage::Picture& screen)
{
    constexpr float kCaptionOverlap = 0.5f;
    return FileNoticeOnScreen::TextInEitherFont(U"OK", screen, FileNoticeOnScreen::kOk) > kCaptionOverlap;
}

bool ALineReads(const GoldenImage::Picture& screen, const std::u32string& text)
{
    const std::vector<ScreenRegion> lines = FileNoticeOnScreen::Lines(screen);
    return std::any_of(lines.begin(), lines.end(), [&](const ScreenRegion& line) {
        return FileNoticeOnScreen::TextInEitherFont(text, screen, line) > kFileNoticeOverlap;
    });
}
} // namespace

const std::string& FileNoticeOnScreen::GameFont()
{
    static const std::string font = std::string(TOLV_VELMORA_SET_FOLDER) + "/Fonts/arial.ttf";
    return font;
}

const std::string& FileNoticeOnScreen::BuiltInFont()
{
    static const std::string font = std::string(TOLV_VELMORA_SET_FOLDER) + "/Fonts/DejaVuSansMono.ttf";
    return font;
}

float FileNoticeOnScreen::TextInEitherFont(const std::u32string& text, const GoldenImage::Picture& screen,
                                           const ScreenRegion& region)
{
    return std::max(InkShape::TextMatch(GameFont(), text, screen, region, IsFileNoticeText),
                    InkShape::TextMatch(BuiltInFont(), text, screen, region, IsFileNoticeText));
}

std::vector<ScreenRegion> FileNoticeOnScreen::Lines(const GoldenImage::Picture& screen)
{
    std::vector<ScreenRegion> lines;
    int first = -1;
    int last = -1;
    const auto close = [&] {
        if (first >= 0)
            lines.push_back(
                {kText.x, first - kFileNoticeLineMargin, kText.width, last - first + 1 + 2 * kFileNoticeLineMargin});
        first = -1;
    };
    for (int y = kText.y; y < kText.y + kText.height; ++y)
    {
        const bool inked = CountPixels(screen, {kText.x, y, kText.width, 1}, IsFileNoticeText) >= kFileNoticeRowInk;
        if (inked)
        {
            first = first < 0 ? y : first;
            last = y;
        }
        else if (first >= 0 && y - last > kFileNoticeLineGap)
        {
            close();
        }
    }
    close();
    return lines;
}

bool FileNoticeOnScreen::Shows(const GoldenImage::Picture& screen)
{
    // A line saying whose the files are, a file, what the game does.
    constexpr std::size_t kLeastLines = 3;
    return ShowsOk(screen) && Lines(screen).size() >= kLeastLines;
}

bool FileNoticeOnScreen::Names(const GoldenImage::Picture& screen, const std::string& file)
{
    return ALineReads(screen, std::u32string(file.begin(), file.end()));
}

bool FileNoticeOnScreen::Says(const GoldenImage::Picture& screen, const std::u32string& line)
{
    return ShowsOk(screen) && ALineReads(screen, line);
}
