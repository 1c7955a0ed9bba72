#pragma once

// One interface file of the game in the making: its FONTS, SCREEN, WINDOW,
// BUTTON and TEXTFIELD elements in the order the game reads them, saved as a
// document in the chunk form. Places are given as the centre of the element
// in fractions of the screen's width and height and its size in reference
// pixels, which the game scales to the back buffer.

#include "core/ValueType.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct InterfacePlace
{
    float x = 0.5f;
    float y = 0.5f;
    float width = 0.0f;
    float height = 0.0f;
    // Added to the centre, in reference pixels.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

struct InterfaceFontLayout
{
    std::int32_t id = 0;
    const char* file = "";
    float size = 0.0f;
    std::array<std::int32_t, 4> rgba = {255, 255, 255, 255};
};

struct InterfaceScreenLayout
{
    std::int32_t id = 0;
    // A HUD quad drawn at the screen's centre, under everything.
    std::int32_t background = 0;
    std::int32_t startAction = 0;
    // Slides in from this offset, in screen widths, over moveTime seconds.
    float moveInX = 0.0f;
    float moveInY = 0.0f;
    float moveTime = 0.0f;
};

struct InterfaceWindowLayout
{
    std::int32_t id = 0;
    InterfacePlace place;
    // The first of the nine quads of a frame, or a single quad.
    std::int32_t frame = 0;
    std::int32_t quad = 0;
    Vec4Value colour = {1.0f, 1.0f, 1.0f, 1.0f};
    bool visible = true;
};

struct InterfaceButtonLayout
{
    std::int32_t id = 0;
    // Push 0, hold 1, check box 2, slider 3, selector 5.
    std::int32_t type = 0;
    const char* text = nullptr;
    InterfacePlace place;
    std::int32_t action = 0;
    std::int32_t transition = 0;
    std::int32_t keyboard = 0;
    std::int32_t mouse = 0;
    std::int32_t pad = 0;
    std::int32_t quad = 0;
    std::int32_t quadPressed = 0;
    std::int32_t quadDisabled = 0;
    std::int32_t quadHighlighted = 0;
    std::int32_t font = 0;
    std::int32_t fontPressed = 0;
    std::int32_t fontDisabled = 0;
    std::int32_t fontHighlighted = 0;
    // Caption at the left (2) or right (6) edge; centred otherwise.
    std::int32_t textHook = 0;
    bool visible = true;
    bool padVisible = true;
    bool highlighted = false;
    // Pad navigation: right, left, up, down.
    std::array<std::int32_t, 4> next = {};
};

struct InterfaceTextFieldLayout
{
    std::int32_t id = 0;
    const char* text = nullptr;
    InterfacePlace place;
    std::int32_t font = 0;
    // Single line 0, justified 1, ragged 2.
    std::int32_t multiline = 0;
    bool centred = false;
    bool clipped = false;
    bool scrollable = false;
    bool visible = true;
};

class InterfaceFileBuilder
{
public:
    using Value = std::variant<std::int32_t, float, std::string, Vec4Value>;

    struct Element
    {
        std::string name;
        std::vector<std::pair<std::string, Value>> attributes;
    };

    void AddFont(const InterfaceFontLayout& font);
    // The windows, buttons and text fields added next belong to this screen.
    void AddScreen(const InterfaceScreenLayout& screen);
    void AddWindow(const InterfaceWindowLayout& window);
    void AddButton(const InterfaceButtonLayout& button);
    void AddTextField(const InterfaceTextFieldLayout& field);

    std::int32_t CurrentScreen() const { return screen_; }
    const std::vector<Element>& Elements() const { return elements_; }
    // Every caption and text key given, in order.
    std::vector<std::string> TextKeys() const;

    // Through the engine's document writer; path as the resource manager
    // takes it.
    bool Save(const std::string& path) const;
    // Any elements under one root element in a document of that kind.
    static bool SaveDocument(const std::string& path, const char* kind, const char* root,
                             const std::vector<Element>& elements);

private:
    Element& Begin(const char* name);

    std::vector<Element> elements_;
    std::int32_t screen_ = 0;
};
