/*
 * Fills in the layout records for screens, windows, text fields and buttons from an ID, a text key
 * and a position, so that callers change only what differs. Most button makers start from Plain
 * and add quads, fonts or a type, while Go and Back start from Button. Positions are fractions of
 * the screen and sizes are reference pixels, with Step converting between the two. Records come
 * back by value and may be altered until they are added to the file builder. No call names the
 * screen a part belongs to, so callers add the screen first and its parts after it.
 */
#include "MenuStyle.h"

#include "InterfaceQuadTable.h"

#include "game/interface/InterfaceButton.h"
#include "input/Gamepad.h"
#include "input/VirtualKeyTable.h"

namespace
{
    // The reference frame is 1080 lines high.
    // Frames under 950 lines scale the layout down to fit 950 reference
    // lines; columns are spaced for that height.
    constexpr float kReferenceHeight = 950.0f;
    constexpr float kButtonWidth = 440.0f;
    // Must stay below kPitch: 56 in a pitch of 60 leaves 4 reference pixels between two buttons of
    // a column.
    constexpr float kButtonHeight = 56.0f;
    constexpr float kSmallWidth = 440.0f;
    constexpr float kSmallHeight = 44.0f;
    constexpr float kRowWidth = 760.0f;
    constexpr float kRowHeight = 44.0f;
    constexpr float kCheckSize = 40.0f;
    constexpr float kSliderWidth = 760.0f;
    constexpr float kSliderHeight = 24.0f;
    constexpr float kTitleY = 0.09f;
    constexpr float kBackY = 0.9f;
    constexpr std::int32_t kCheckBoxType = 2;
    constexpr std::int32_t kSliderType = 3;
    // A type the interface fires nothing for: the caption only.
    constexpr std::int32_t kCaptionType = 4;
    constexpr Vec4Value kFrameColour = {1.0f, 1.0f, 1.0f, 1.0f};

    // Overwrites all four font fields, so a style with its own font has to set it after this call.
    void UseStandardFonts(InterfaceButtonLayout& button)
    {
        button.font = MenuStyle::kFontText;
        button.fontPressed = MenuStyle::kFontPressed;
        button.fontDisabled = MenuStyle::kFontDisabled;
        button.fontHighlighted = MenuStyle::kFontHighlighted;
    }
}

// The four button state fonts share one size, so a caption changes colour but not size when its
// state changes. Layouts refer to fonts by these IDs.
void MenuStyle::AddFonts(InterfaceFileBuilder& file)
{
    file.AddFont({kFontText, kFontFile, 22.0f, {225, 238, 255, 255}});
    file.AddFont({kFontPressed, kFontFile, 22.0f, {255, 190, 90, 255}});
    file.AddFont({kFontDisabled, kFontFile, 22.0f, {120, 124, 136, 255}});
    file.AddFont({kFontHighlighted, kFontFile, 22.0f, {255, 255, 255, 255}});
    file.AddFont({kFontTitle, kFontFile, 38.0f, {150, 220, 255, 255}});
    file.AddFont({kFontSmall, kFontFile, 18.0f, {205, 218, 235, 255}});
    file.AddFont({kFontRow, kFontFile, 19.0f, {220, 230, 242, 255}});
    file.AddFont({kFontNotice, kFontFile, 22.0f, {255, 255, 255, 255}});
}

// Starts from Still, so whatever is set there holds for sliding screens too.
InterfaceScreenLayout MenuStyle::Sliding(std::int32_t id, std::int32_t startAction)
{
    InterfaceScreenLayout screen = Still(id, startAction);
    screen.moveInX = kMoveInX;
    screen.moveTime = kMoveTime;
    return screen;
}

InterfaceScreenLayout MenuStyle::Still(std::int32_t id, std::int32_t startAction)
{
    InterfaceScreenLayout screen;
    screen.id = id;
    screen.startAction = startAction;
    return screen;
}

void MenuStyle::AddTitle(InterfaceFileBuilder& file, const char* key, std::int32_t field)
{
    AddTitleField(file, key, field, kTitleY);
}

void MenuStyle::AddTitleAt(InterfaceFileBuilder& file, const char* key, float y)
{
    AddTitleField(file, key, kTitleField, y);
}

// The window ID is fixed, so a screen takes one title, and its other windows must not use
// kTitleWindow.
void MenuStyle::AddTitleField(InterfaceFileBuilder& file, const char* key, std::int32_t field, float y)
{
    file.AddWindow(Picture(kTitleWindow, InterfaceQuadTable::kTitleBar, {0.5f, y, 900.0f, 96.0f}));
    // Shares its middle with the bar: 56 within 96 leaves 20 reference pixels above and below.
    InterfaceTextFieldLayout title = Text(field, key, 0.5f, y, 900.0f, 56.0f);
    title.font = kFontTitle;
    title.centred = true;
    file.AddTextField(title);
}

// Sets a frame and its colour but no quad, the reverse of Picture.
InterfaceWindowLayout MenuStyle::Panel(std::int32_t id, float x, float y, float width, float height)
{
    InterfaceWindowLayout window;
    window.id = id;
    window.place = {x, y, width, height};
    window.frame = InterfaceQuadTable::kFrame;
    window.colour = kFrameColour;
    return window;
}

InterfaceWindowLayout MenuStyle::Picture(std::int32_t id, std::int32_t quad, const InterfacePlace& place)
{
    InterfaceWindowLayout window;
    window.id = id;
    window.place = place;
    window.quad = quad;
    return window;
}

// Everything not set here keeps the layout's default. A null key leaves the button without a
// caption of its own, as for slots filled later.
InterfaceButtonLayout MenuStyle::Plain(std::int32_t id, const char* key, const InterfacePlace& place)
{
    InterfaceButtonLayout button;
    button.id = id;
    button.text = key;
    button.place = place;
    return button;
}

InterfaceButtonLayout MenuStyle::PictureButton(std::int32_t id, std::int32_t quad, std::int32_t action,
                                             const InterfacePlace& place)
{
    InterfaceButtonLayout button = Plain(id, nullptr, place);
    button.action = action;
    button.quad = quad;
    button.quadPressed = quad;
    button.quadHighlighted = quad;
    return button;
}

// Both visibility flags are cleared, one for each kind of input, and the place stays empty because
// nothing is drawn.
InterfaceButtonLayout MenuStyle::Binding(std::int32_t id, std::int32_t action, std::int32_t key, std::int32_t pad)
{
    InterfaceButtonLayout button = Plain(id, nullptr, {});
    button.action = action;
    button.keyboard = key;
    button.pad = pad;
    button.visible = false;
    button.padVisible = false;
    return button;
}

InterfaceButtonLayout MenuStyle::Button(std::int32_t id, const char* key, float x, float y)
{
    InterfaceButtonLayout button = Plain(id, key, {x, y, kButtonWidth, kButtonHeight});
    button.quad = InterfaceQuadTable::kButton;
    button.quadPressed = InterfaceQuadTable::kButtonPressed;
    button.quadDisabled = InterfaceQuadTable::kButtonDisabled;
    button.quadHighlighted = InterfaceQuadTable::kButtonHighlighted;
    UseStandardFonts(button);
    return button;
}

InterfaceButtonLayout MenuStyle::Small(std::int32_t id, const char* key, float x, float y)
{
    InterfaceButtonLayout button = Plain(id, key, {x, y, kSmallWidth, kSmallHeight});
    button.quad = InterfaceQuadTable::kSmall;
    button.quadPressed = InterfaceQuadTable::kSmallPressed;
    button.quadDisabled = InterfaceQuadTable::kSmallDisabled;
    button.quadHighlighted = InterfaceQuadTable::kSmallHighlighted;
    UseStandardFonts(button);
    // Replaces only the normal state's font, so the other states keep the standard ones.
    button.font = kFontSmall;
    return button;
}

InterfaceButtonLayout MenuStyle::Row(std::int32_t id, const char* key, float x, float y)
{
    InterfaceButtonLayout button = Plain(id, key, {x, y, kRowWidth, kRowHeight});
    button.quad = InterfaceQuadTable::kRow;
    button.quadPressed = InterfaceQuadTable::kRowPressed;
    button.quadDisabled = InterfaceQuadTable::kRowDisabled;
    button.quadHighlighted = InterfaceQuadTable::kRowHighlighted;
    UseStandardFonts(button);
    button.font = kFontRow;
    button.textHook = InterfaceButton::kTextHookLeft;
    return button;
}

// The pressed quad holds the checked picture; Slider uses the same field for its filled part.
InterfaceButtonLayout MenuStyle::CheckBox(std::int32_t id, const char* key, std::int32_t action, float x, float y)
{
    InterfaceButtonLayout button = Plain(id, key, {x, y, kRowWidth, kCheckSize});
    button.type = kCheckBoxType;
    button.action = action;
    button.quad = InterfaceQuadTable::kCheckBox;
    button.quadPressed = InterfaceQuadTable::kCheckBoxChecked;
    UseStandardFonts(button);
    return button;
}

InterfaceButtonLayout MenuStyle::Slider(std::int32_t id, const char* key, std::int32_t action, float x, float y)
{
    InterfaceButtonLayout button = Plain(id, key, {x, y, kSliderWidth, kSliderHeight});
    button.type = kSliderType;
    button.action = action;
    button.quad = InterfaceQuadTable::kSliderTrack;
    button.quadPressed = InterfaceQuadTable::kSliderFill;
    UseStandardFonts(button);
    return button;
}

// All four states get the same font, so the caption looks alike in each. A caller that changes
// only font alters just the normal state.
InterfaceButtonLayout MenuStyle::Label(std::int32_t id, const char* key, float x, float y, float width)
{
    InterfaceButtonLayout button = Plain(id, key, {x, y, width, kRowHeight});
    button.type = kCaptionType;
    button.font = kFontSmall;
    button.fontPressed = kFontSmall;
    button.fontDisabled = kFontSmall;
    button.fontHighlighted = kFontSmall;
    return button;
}

// The button sits at Button's default middle until AddColumn or the caller places it.
InterfaceButtonLayout MenuStyle::Go(std::int32_t id, const char* key, std::int32_t transition, std::int32_t action)
{
    InterfaceButtonLayout button = Button(id, key);
    button.transition = transition;
    button.action = action;
    return button;
}

// Within a column AddColumn replaces this position but keeps the key and pad control. Outside one,
// the caller sets the navigation links itself.
InterfaceButtonLayout MenuStyle::Back(std::int32_t id, std::int32_t transition)
{
    InterfaceButtonLayout button = Button(id, "translateBtnBack", 0.5f, kBackY);
    button.transition = transition;
    button.keyboard = VirtualKeyTable::kEscape;
    button.pad = Gamepad::kButtonB;
    return button;
}

InterfaceTextFieldLayout MenuStyle::Text(std::int32_t id, const char* key, float x, float y, float width, float height)
{
    InterfaceTextFieldLayout field;
    field.id = id;
    field.text = key;
    field.place = {x, y, width, height};
    field.font = kFontText;
    return field;
}

// For example, a pitch of 60 gives 60 / 950, about 0.063 of the screen height.
float MenuStyle::Step(float referencePixels)
{
    return referencePixels / kReferenceHeight;
}

// Works on its own copy of the list, so the caller's records stay unchanged. An empty list adds
// nothing.
void MenuStyle::AddColumn(InterfaceFileBuilder& file, float x, float top, std::vector<InterfaceButtonLayout> buttons,
                          std::size_t focus, float lastGap)
{
    const float step = Step(kPitch);
    for (std::size_t index = 0; index < buttons.size(); ++index)
    {
        InterfaceButtonLayout& button = buttons[index];
        button.place.x = x;
        button.place.y = top + step * static_cast<float>(index);
        // With top 0.16, twelve buttons and a last gap of 40, the last lands at 0.16 + 11 * 60 /
        // 950 + 40 / 950, about 0.897.
        if (index + 1 == buttons.size())
            button.place.y += Step(lastGap);
        // Overrides any highlight the caller set; a focus past the end highlights none.
        button.highlighted = index == focus;
        // Up from the first wraps to the last, down from the last to the first.
        const std::size_t above = index == 0 ? buttons.size() - 1 : index - 1;
        // A single button is its own neighbour both ways.
        const std::size_t below = index + 1 == buttons.size() ? 0 : index + 1;
        // Links hold IDs, not positions, so a column's IDs need not be consecutive but must
        // differ. Entries 0 and 1, the sideways links, keep the caller's values.
        button.next[2] = buttons[above].id;
        button.next[3] = buttons[below].id;
        file.AddButton(button);
    }
}
