#include "game/interface/InterfaceButton.h"

#include "game/app/TranslationTable.h"
#include "game/interface/HudQuads.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"

#include "core/ElementAttributes.h"

namespace
{
std::uint8_t InterfaceButtonFlag(ElementAttributes& attributes, const char* name)
{
    return attributes.GetInt(name) != 0 ? 1 : 0;
}
} // namespace

void InterfaceButton::Read(ElementAttributes& attributes, const InterfacePlacement& placement,
                           const InterfaceManager& fonts)
{
    ID = attributes.GetInt("ID");
    screenID = attributes.GetInt("scrID");
    windowID = attributes.GetInt("windowID");
    type = attributes.GetInt("type");
    padButton = attributes.GetInt("pad_button");
    keyboardButton = attributes.GetInt("keyboard_button");
    defaultKeyboardButton = keyboardButton;
    mouseButton = attributes.GetInt("mouse_button");
    highlighted = InterfaceButtonFlag(attributes, "hilighted");
    font = fonts.FindFont(attributes.GetInt("fontID"));
    fontPressed = fonts.FindFont(attributes.GetInt("fontIDpressed"));
    fontDisabled = fonts.FindFont(attributes.GetInt("fontIDDisabled"));
    fontHighlighted = fonts.FindFont(attributes.GetInt("fontIDhilighted"));
    pressSound = attributes.GetInt("SNDpress");
    next[0] = attributes.GetInt("nextR");
    next[1] = attributes.GetInt("nextL");
    next[2] = attributes.GetInt("nextU");
    next[3] = attributes.GetInt("nextD");
    textQuad = attributes.GetInt("textQuadID");
    quad = attributes.GetInt("quadID");
    quadPressed = attributes.GetInt("quadIDpressed");
    quadDisabled = attributes.GetInt("quadIDdisabled");
    quadHighlighted = attributes.GetInt("quadIDhighlighted");
    action = attributes.GetInt("action");
    back = attributes.GetInt("back");
    transition = attributes.GetInt("transition");
    // "0" and a missing text both read as none.
    const char* key = attributes.GetString("text");
    text = String(key ? key : "");
    SetText(text);
    buttonHook = attributes.GetInt("button_hook");
    screenHook = attributes.GetInt("screen_hook");
    textHook = attributes.GetInt("text_hook");

    InterfaceRect rect = ReadInterfacePixelRect(attributes, placement);
    visible = InterfaceButtonFlag(attributes, "visible");
    visibleTouch = InterfaceButtonFlag(attributes, "visible_iOS");
    visiblePad = InterfaceButtonFlag(attributes, "visible_pad");
    ApplyInterfaceHooks(rect, screenHook, buttonHook, placement.aspect);
    x = rect.x;
    y = rect.y;
    w = rect.w;
    h = rect.h;
    if (quad == 0)
        return;
    // The placement above stands; the quad gives only what is drawn.
    const Vector4 size = HudQuads::Instance().GetQuadSize(quad);
    if (type == kCheckBox)
    {
        checkWidth = size.x;
    }
    else if (type == kSlider)
    {
        trackSize[0] = size.x;
        trackSize[1] = size.y;
    }
    else
    {
        w = size.x;
        h = size.y;
    }
}

void InterfaceButton::SetText(const String& key)
{
    if (!key.IsEmpty())
        caption = Translate(key.CStr());
}

void InterfaceButton::ApplyHook(std::int32_t hook, float width, float height)
{
    const InterfaceHookPoint point = InterfaceHookFractions(hook);
    x += point.x * width;
    y += point.y * height;
}

void InterfaceButton::SetLink(std::int32_t index, std::int32_t id)
{
    if (index >= 0 && index < kLinkCount)
        next[index] = id;
}

void InterfaceButton::SetQuad(std::int32_t quadNumber)
{
    quad = quadNumber;
    const Vector4 size = HudQuads::Instance().GetQuadSize(quadNumber);
    w = size.x;
    h = size.y;
}

void InterfaceButton::SetChecked(bool on)
{
    if (type == kCheckBox)
        checked = on ? 1 : 0;
}
