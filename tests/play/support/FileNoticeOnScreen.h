#pragma once

#include "ScreenRegion.h"

#include <string>
#include <vector>

// The notice of files the game could not read, as the player sees it over
// the main menu: a line saying whose files they are (the game's or a
// mod's), up to three files one a line, what the game does, and its OK.
// Its words are drawn in the game's font, or in the program's built-in one
// where the game's is gone, whose lines stand further apart.
class FileNoticeOnScreen
{
public:
    // Where the notice's lines stand, inside its panel's edges, and its OK.
    static constexpr ScreenRegion kText{275, 215, 730, 405};
    static constexpr ScreenRegion kOk{490, 622, 300, 38};

    // The font files the game's texts are drawn in: its own, and the one
    // the program's built-in font is drawn from.
    static const std::string& GameFont();
    static const std::string& BuiltInFont();

    // Whether the notice shows: its OK, and lines of text above it.
    static bool Shows(const GoldenImage::Picture& screen);
    // Whether one of the notice's lines names the file.
    static bool Names(const GoldenImage::Picture& screen, const std::string& file);
    // Whether a one-button notice in that panel shows, one of whose lines
    // reads as the text: this notice, or another, as the one that the
    // player's settings could not be read.
    static bool Says(const GoldenImage::Picture& screen, const std::u32string& line);
    // How well the region shows the text in white, in either font (0..1).
    static float TextInEitherFont(const std::u32string& text, const GoldenImage::Picture& screen,
                                  const ScreenRegion& region);
    // The boxes of the notice's lines of text, top to bottom: runs of rows
    // with ink, each as wide as the text area.
    static std::vector<ScreenRegion> Lines(const GoldenImage::Picture& screen);
};
