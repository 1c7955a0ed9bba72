/*
 * Runs one interface control from its file entry to the screen. Read fills it from the attributes
 * and sizes it from its quad. Each Update first lets a highlighted button handle the pad's moves,
 * then tries the bound pad control, key and mouse button, then the pointer, and last the release
 * of a click. What comes of it goes to the manager: the action with its toggle, slider or step
 * value, a focus move, or a change of screen. Draw picks the font and quad from the same state
 * flags and changes nothing in the button.
 */
#include "game/interface/InterfaceButton.h"

#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/HudQuads.h"

#include "core/ElementAttributes.h"
#include "input/Gamepad.h"
#include "input/Keyboard.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// Caption alignments: left edge, right edge or middle at the point, each
// centred vertically.
constexpr std::uint32_t kButtonCaptionLeft = 8;
constexpr std::uint32_t kButtonCaptionRight = 9;
constexpr std::uint32_t kButtonCaptionCentred = 10;
constexpr float kButtonStickThreshold = 0.5f;
// The caption's gap to a pad picture, in screen units.
constexpr float kButtonPadCaptionGap = 0.01f;

// Indexed by the pad control number, so the order of the entries must stay as it is. The texts are
// keys for Translate, not captions.
constexpr const char* kButtonPadPictureKeys[] = {
    "",
    "X",
    "<!XBPad_Key_START!>",
    "<!XBPad_Key_BACK!>",
    "<!XBPad_Key_DPAD_Left!>",
    "<!XBPad_Key_DPAD_Right!>",
    "<!XBPad_Key_DPAD_Up!>",
    "<!XBPad_Key_DPAD_Down!>",
    "<!XBPad_Key_X!>",
    "<!XBPad_Key_B!>",
    "<!XBPad_Key_Y!>",
    "<!XBPad_Key_A!>",
    "<!XBPad_Key_LB!>",
    "<!XBPad_Key_RB!>",
    "<!XBPad_Key_LS_Press!>",
    "<!XBPad_Key_RS_Press!>",
    "<!XBPad_Key_LT!>",
    "<!XBPad_Key_RT!>",
};

std::uint8_t InterfaceButtonFlag(ElementAttributes& attributes, const char* name)
{
    return attributes.GetInt(name) != 0 ? 1 : 0;
}

// A pad control or key number as the devices take it; negative numbers
// name none.
std::uint32_t ButtonInputCode(std::int32_t code)
{
    return code > 0 ? static_cast<std::uint32_t>(code) : 0u;
}

// The key went down since the last frame. On a slow machine a key can also
// go up again before the frame reads it; only the press's event record
// tells of it then.
bool WentDown(const Keyboard& keyboard, std::uint32_t key)
{
    if (keyboard.WasKeyPressed(key))
        return true;
    // Records of a repeating key are left out; otherwise a key kept down would count as pressed
    // again and again.
    const std::vector<KeyRecord>& records = keyboard.GetKeyEventRecords();
    return std::any_of(records.begin(), records.end(), [key](const KeyRecord& record) {
        return record.keyCode == key && record.state == KeyRecord::kHeld && record.repeatFlag == 0;
    });
}
} // namespace

const char* InterfacePadPictureKey(std::int32_t control)
{
    // Numbers outside the table give null, which Draw takes as no picture.
    if (control < 0 || control >= static_cast<std::int32_t>(std::size(kButtonPadPictureKeys)))
        return nullptr;
    return kButtonPadPictureKeys[control];
}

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
    // The links are stored in the order right, left, up, down, and an index given to SetLink
    // refers to the same order.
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
    // The hooks work on the rectangle, so they are applied before its values are copied into the
    // button.
    ApplyInterfaceHooks(rect, screenHook, buttonHook, placement.aspect);
    x = rect.x;
    y = rect.y;
    w = rect.w;
    h = rect.h;
    // Without a quad there is no picture to measure, so the size that was read stays and
    // checkWidth and trackSize are not set here.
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
        // Here the picture's size replaces the width and height from the attributes, while a check
        // box and a slider keep theirs.
        w = size.x;
        h = size.y;
    }
}

void InterfaceButton::SetText(const String& key)
{
    // An empty key leaves the present caption in place instead of clearing it.
    if (!key.IsEmpty())
        caption = Translate(key.CStr());
}

void InterfaceButton::ApplyHook(std::int32_t hook, float width, float height)
{
    // The hook gives fractions of the size passed in: a fraction of 0.5 with width 0.2 moves x by
    // 0.1. The shift is added to the position, so a second call moves the button again.
    const InterfaceHookPoint point = InterfaceHookFractions(hook);
    x += point.x * width;
    y += point.y * height;
}

void InterfaceButton::SetLink(std::int32_t index, std::int32_t id)
{
    // An index outside the four links is ignored.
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
    // Sets the mark without raising the action, unlike a press, so code can show a stored option
    // without triggering it. Other types ignore the call.
    if (type == kCheckBox)
        checked = on ? 1 : 0;
}

void InterfaceButton::Update(InterfaceManager& manager, float dt)
{
    const Gamepad* pad = manager.GetConnectedPad();
    // Comes before the disabled test so that the focus can still be moved away from a disabled
    // button.
    if (highlighted && pad)
        UpdatePadMoves(manager, dt, *pad);
    if (disabled)
        return;
    // The pointer is tried only if no bound input reacted. When either reports a reaction the
    // update ends, so the release below is left to a later frame; a hold button under the pointer
    // reports none and goes on to it.
    if (UpdateBoundInput(manager, pad) || UpdatePointer(manager))
        return;
    // The release of a click: over a push button it fires.
    const InterfaceMouseState& mouse = manager.GetMouseState();
    // A push button fires on release, not on press. Letting go elsewhere clears pressed without
    // firing, which is how a click is called off.
    if (mouse.WentUp(1) && pressed)
    {
        if (shown && type == kPush && Contains(mouse.x, mouse.y))
            Fire(manager);
        pressed = 0;
    }
}

void InterfaceButton::UpdatePadMoves(InterfaceManager& manager, float dt, const Gamepad& pad)
{
    // The timer holds back the sticks only; the D-pad further down is read on every update.
    if (manager.GetPadRepeatTimer() <= 0.0f)
    {
        const Gamepad::Stick left = pad.GetLeftStick();
        const Gamepad::Stick right = pad.GetRightStick();
        // The two sticks are added: 0.3 on each makes 0.6 and passes the threshold, while opposite
        // pushes cancel out.
        const float sx = left.x + right.x;
        const float sy = left.y + right.y;
        const bool pushedRight = sx > kButtonStickThreshold;
        const bool pushedLeft = sx < -kButtonStickThreshold;
        // The slider does not start the repeat timer, and a full push of one stick takes about a
        // second from end to end, as sx * dt adds up to 1. A disabled slider or selector falls
        // through to the last branch, where a sideways push moves the focus.
        if (type == kSlider && !disabled)
        {
            // A slider follows the stick every frame.
            if (pushedRight || pushedLeft)
                OnSlide(manager, sx * dt);
        }
        else if (type == kSelector && !disabled)
        {
            if (pushedRight || pushedLeft)
            {
                SetStep(manager, pushedRight ? 1 : -1);
                manager.SetPadRepeatTimer(InterfaceManager::kPadRepeatSeconds);
            }
        }
        else if (pushedRight || pushedLeft)
        {
            manager.SetNavigationRequest(pushedRight ? InterfaceManager::kNavigateRight
                                                     : InterfaceManager::kNavigateLeft);
            manager.SetPadRepeatTimer(InterfaceManager::kPadRepeatSeconds);
        }
        // Tested after the sideways push, so on a diagonal the vertical request is the last one
        // made.
        if (sy > kButtonStickThreshold || sy < -kButtonStickThreshold)
        {
            manager.SetNavigationRequest(sy > 0.0f ? InterfaceManager::kNavigateUp : InterfaceManager::kNavigateDown);
            manager.SetPadRepeatTimer(InterfaceManager::kPadRepeatSeconds);
        }
    }
    // These are presses, not held states, so they need no repeat timer. One direction counts per
    // update, with down tried first.
    if (pad.WasControlPressed(Gamepad::kDpadDown))
        manager.SetNavigationRequest(InterfaceManager::kNavigateDown);
    else if (pad.WasControlPressed(Gamepad::kDpadUp))
        manager.SetNavigationRequest(InterfaceManager::kNavigateUp);
    else if (pad.WasControlPressed(Gamepad::kDpadRight))
        manager.SetNavigationRequest(InterfaceManager::kNavigateRight);
    else if (pad.WasControlPressed(Gamepad::kDpadLeft))
        manager.SetNavigationRequest(InterfaceManager::kNavigateLeft);
}

bool InterfaceButton::UpdateBoundInput(InterfaceManager& manager, const Gamepad* pad)
{
    // A hold button reacts while its input is held, the others once as it
    // goes down; either way the press lasts only this update.
    const auto react = [this, &manager](bool fires) {
        // OnPress raises the action of a hold button or check box, and Fire that of a push button.
        // Clearing pressed afterwards matters for the check box, which does not toggle again while
        // it is set.
        OnPress(manager);
        if (fires && type == kPush)
            Fire(manager);
        pressed = 0;
        return true;
    };
    if (pad)
    {
        const std::uint32_t control = ButtonInputCode(padButton);
        if (type == kHold && control > 0 && pad->IsControlDown(control))
            return react(false);
        // The A button works the highlighted button whatever control it is bound to.
        if ((control > 0 && pad->WasControlPressed(control)) ||
            (highlighted && pad->WasControlPressed(Gamepad::kButtonA)))
            return react(true);
    }
    // Pad, keyboard and mouse are tried in this order and the first that reacts returns, so two
    // inputs in one frame cannot toggle a check box twice.
    const Keyboard* keyboard = manager.GetKeyboard();
    if (keyboard && keyboardButton > 0)
    {
        const std::uint32_t key = ButtonInputCode(keyboardButton);
        // A hold shorter than a frame still holds the button for that frame.
        if (type == kHold ? keyboard->IsKeyDown(key) || WentDown(*keyboard, key) : WentDown(*keyboard, key))
            return react(type != kHold);
    }
    // A bound mouse button works wherever the pointer is; the test of the position belongs to
    // UpdatePointer.
    if (manager.GetMouse() && mouseButton > 0)
    {
        const InterfaceMouseState& mouse = manager.GetMouseState();
        if (type == kHold ? mouse.IsHeld(mouseButton) : mouse.WentDown(mouseButton))
            return react(type != kHold);
    }
    return false;
}

bool InterfaceButton::UpdatePointer(InterfaceManager& manager)
{
    const InterfaceMouseState& mouse = manager.GetMouseState();
    if (!shown || !Contains(mouse.x, mouse.y))
        return false;
    if (type == kHold)
    {
        // Returns false even when pressed, so that Update still reaches its release step, which
        // clears pressed.
        if (mouse.IsHeld(1))
            OnPress(manager);
        return false;
    }
    if (type == kSlider)
    {
        // Held is enough here, so the value follows the mouse for as long as it stays over the
        // button with the button down.
        if (!mouse.IsHeld(1))
            return false;
        // The track lies at the right end of the button.
        const float track = trackSize[0];
        // With x 0.1, w 0.5 and a track of 0.2 the track starts at 0.4, so a mouse at 0.45 gives
        // 0.25. Left of the track the result is negative, and OnSlide, called with no change,
        // clamps it to 0. A track without width skips the division.
        if (track > 0.0f)
            value = (mouse.x - (x + w - track)) / track;
        OnSlide(manager, 0.0f);
        return true;
    }
    if (!mouse.WentDown(1))
        return false;
    OnPress(manager);
    return true;
}

void InterfaceButton::OnPress(InterfaceManager& manager)
{
    if (disabled)
        return;
    // The test of pressed allows one toggle for each press. toggleState goes out with the action,
    // so the receiver gets the new state and not the old one.
    if (type == kCheckBox && !pressed)
    {
        if (pressSound > 0)
            manager.PlaySound(pressSound);
        pressed = 1;
        checked = checked ? 0 : 1;
        manager.pendingAction = action;
        manager.toggleState = checked;
        return;
    }
    // Raised again on every update while the input is held, and without a sound, which would
    // otherwise restart each time.
    if (type == kHold)
    {
        manager.pendingAction = action;
        pressed = 1;
        return;
    }
    // A press alone raises no action for a selector; SetStep does that once there is a direction.
    if (type == kSelector)
    {
        pressed = 1;
        return;
    }
    if (!pressed && pressSound > 0)
        manager.PlaySound(pressSound);
    pressed = 1;
}

void InterfaceButton::OnSlide(InterfaceManager& manager, float delta)
{
    // The pointer has already set the value and passes a delta of 0, while the stick passes its
    // change; both are limited here.
    value = std::clamp(value + delta, 0.0f, 1.0f);
    manager.sliderValue = value;
    manager.pendingAction = action;
}

void InterfaceButton::SetStep(InterfaceManager& manager, std::int32_t direction)
{
    manager.stepDirection = direction;
    manager.pendingAction = action;
}

void InterfaceButton::Click(InterfaceManager& manager, bool fire)
{
    // With fire false the call only drops the pressed state.
    if (fire && type == kPush)
        Fire(manager);
    pressed = 0;
}

void InterfaceButton::Fire(InterfaceManager& manager) const
{
    // Makes no check of type, disabled or shown, so callers have to decide beforehand whether the
    // button may fire.
    manager.pendingAction = action;
    manager.ShowScreen(transition, false);
}

void InterfaceButton::Draw(const InterfaceManager& manager, float dx, float dy) const
{
    if (!shown)
        return;
    const bool padConnected = manager.IsPadConnected();
    // A connected pad switches to the pad's own visibility flag. Without one the button needs both
    // its visible flag and a keyboard.
    if (padConnected ? !visiblePad : !(visible && manager.GetKeyboard()))
        return;
    Text2D* stateFont = font;
    std::int32_t stateQuad = quad;
    // Disabled wins over highlighted, and highlighted over pressed. The highlighted look needs a
    // connected pad; without one the button shows its pressed or plain look.
    if (disabled)
    {
        stateFont = fontDisabled;
        stateQuad = quadDisabled;
    }
    else if (highlighted && padConnected)
    {
        stateFont = fontHighlighted;
        stateQuad = quadHighlighted;
    }
    else if (pressed)
    {
        stateFont = fontPressed;
        stateQuad = quadPressed;
    }

    const float px = x + dx;
    const float py = y + dy;
    const float track = trackSize[0];
    HudQuads& quads = HudQuads::Instance();
    if (type == kCheckBox)
    {
        // For a check box quadPressed is the ticked picture, not the pressed look, so the state
        // affects only its caption's font. With a checkWidth of 0.03 the box is drawn 0.015 from
        // the left edge and the caption starts at 0.06.
        quads.DrawQuad(checked ? quadPressed : quad, {px + checkWidth * 0.5f, py, 0.0f, 0.0f}, false);
    }
    else if (type == kSlider)
    {
        const Vector4 trackAt{px + w - track, py, 0.0f, 0.0f};
        quads.DrawQuad(quad, trackAt, false);
        // The fill is set on the shared quad right before it is drawn, because another slider
        // using the same quad sets its own value there.
        quads.SetBarFillX(quadPressed, value);
        quads.DrawQuad(quadPressed, trackAt, false);
    }
    else if (stateQuad != 0)
    {
        quads.DrawQuad(stateQuad, {px, py, 0.0f, 0.0f}, false);
    }

    // The picture is already drawn at this point, so a missing font or caption costs only the
    // text.
    if (caption.IsEmpty() || !stateFont)
        return;
    const float middle = py + h * 0.5f;
    if (type == kCheckBox)
    {
        stateFont->DrawWideTextAt(px + checkWidth * 2.0f, middle, kButtonCaptionLeft, caption);
    }
    else if (type == kSlider)
    {
        // The caption ends a tenth of the track's width before the track: a track of 0.2 leaves a
        // gap of 0.02.
        stateFont->DrawWideTextAt(px + w - track * 1.1f, py + trackSize[1] * 0.5f, kButtonCaptionRight, caption);
    }
    else if (padConnected && padButton > 0)
    {
        // A control without a picture leaves the caption alone.
        if (const char* key = InterfacePadPictureKey(padButton))
            stateFont->DrawWideTextAt(px, middle, kButtonCaptionRight, Translate(key));
        // The picture ends at the button's left edge and the caption starts just right of it, so
        // textHook has no say while a pad control is shown.
        stateFont->DrawWideTextAt(px + kButtonPadCaptionGap, middle, kButtonCaptionLeft, caption);
    }
    else if (textHook == kTextHookLeft)
    {
        stateFont->DrawWideTextAt(px + CaptionInset(), middle, kButtonCaptionLeft, caption);
    }
    else if (textHook == kTextHookRight)
    {
        stateFont->DrawWideTextAt(px + w - CaptionInset(), middle, kButtonCaptionRight, caption);
    }
    else
    {
        stateFont->DrawWideTextAt(px + w * 0.5f, middle, kButtonCaptionCentred, caption);
    }
}
