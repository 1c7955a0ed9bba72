#pragma once

// The look every screen of the game's interface shares: its fonts, the
// framed panels, titles and buttons, and columns of buttons linked for pad
// navigation from top to bottom.

#include "InterfaceFileBuilder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MenuStyle
{
public:
    // The only face the interface names; the start-up files copy a DejaVu
    // face under this name.
    static constexpr const char* kFontFile = "Fonts/arial.ttf";
    // Font 1 is the game's own text font (version line, flight prompts),
    // font 13 the saving notice's.
    static constexpr std::int32_t kFontText = 1;
    static constexpr std::int32_t kFontPressed = 2;
    static constexpr std::int32_t kFontDisabled = 3;
    static constexpr std::int32_t kFontHighlighted = 4;
    static constexpr std::int32_t kFontTitle = 5;
    static constexpr std::int32_t kFontSmall = 6;
    static constexpr std::int32_t kFontRow = 7;
    static constexpr std::int32_t kFontNotice = 13;
    // Screens slide in from the right over this many seconds.
    static constexpr float kMoveTime = 0.25f;
    static constexpr float kMoveInX = 1.0f;
    // Reference pixels between two buttons of a column.
    static constexpr float kPitch = 60.0f;
    // Field IDs of the title and the panel of each screen, out of the way of
    // the IDs the game looks for.
    static constexpr std::int32_t kTitleField = 900;
    static constexpr std::int32_t kTitleWindow = 900;

    static void AddFonts(InterfaceFileBuilder& file);
    // A screen that slides in, or one that appears at once.
    static InterfaceScreenLayout Sliding(std::int32_t id, std::int32_t startAction = 0);
    static InterfaceScreenLayout Still(std::int32_t id, std::int32_t startAction = 0);
    // The title bar at the top of the screen with the text of the key, in a
    // field of that ID.
    static void AddTitle(InterfaceFileBuilder& file, const char* key, std::int32_t field = kTitleField);
    // The same with its middle at y screen heights instead of the top.
    static void AddTitleAt(InterfaceFileBuilder& file, const char* key, float y);
    // A framed panel of that size in reference pixels centred at (x, y).
    static InterfaceWindowLayout Panel(std::int32_t id, float x, float y, float width, float height);
    // A window that shows one quad.
    static InterfaceWindowLayout Picture(std::int32_t id, std::int32_t quad, const InterfacePlace& place);
    // A button with no pictures and the standard fonts unset.
    static InterfaceButtonLayout Plain(std::int32_t id, const char* key, const InterfacePlace& place);
    // A button drawn as the quad in every state (arrows, status pictures).
    static InterfaceButtonLayout PictureButton(std::int32_t id, std::int32_t quad, std::int32_t action,
                                             const InterfacePlace& place);
    // A button that only binds a key and a pad control; nothing of it is drawn.
    static InterfaceButtonLayout Binding(std::int32_t id, std::int32_t action, std::int32_t key, std::int32_t pad);
    // A push button of the standard size centred at (x, y).
    static InterfaceButtonLayout Button(std::int32_t id, const char* key, float x = 0.5f, float y = 0.5f);
    // A small button of a grid, centred at (x, y).
    static InterfaceButtonLayout Small(std::int32_t id, const char* key, float x, float y);
    // A wide row with the caption at its left edge (key assignment, lists).
    static InterfaceButtonLayout Row(std::int32_t id, const char* key, float x, float y);
    static InterfaceButtonLayout CheckBox(std::int32_t id, const char* key, std::int32_t action, float x, float y);
    static InterfaceButtonLayout Slider(std::int32_t id, const char* key, std::int32_t action, float x, float y);
    // Text, fonts and size of a plain caption that takes no input.
    static InterfaceButtonLayout Label(std::int32_t id, const char* key, float x, float y, float width);
    // A push button of the standard size that shows the transition screen and
    // hands the game the action.
    static InterfaceButtonLayout Go(std::int32_t id, const char* key, std::int32_t transition, std::int32_t action = 0);
    // The back button at the bottom of the screen: Escape and the pad's B.
    static InterfaceButtonLayout Back(std::int32_t id, std::int32_t transition);
    static InterfaceTextFieldLayout Text(std::int32_t id, const char* key, float x, float y, float width, float height);

    // Adds the buttons one under another from (x, top) down, each linked to
    // its neighbours for the pad, the one at focus focused.
    // A gap in reference pixels sets the last button further apart.
    static void AddColumn(InterfaceFileBuilder& file, float x, float top, std::vector<InterfaceButtonLayout> buttons,
                          std::size_t focus = 0, float lastGap = 0.0f);
    // The vertical step of the column in screen heights.
    static float Step(float referencePixels);

private:
    static void AddTitleField(InterfaceFileBuilder& file, const char* key, std::int32_t field, float y);
};
