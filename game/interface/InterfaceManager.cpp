/*
 * Reads the numbered interface documents into screens and fonts, then runs and draws the current
 * screen frame by frame. Elements find their screen and fonts by ID among what has been read so
 * far, so the order within and across documents matters. ShowScreen switches the current screen at
 * once, while the transition state decides what Update and Draw do until the slides are over.
 * Buttons hold plain pointers to the fonts owned here, so screens are always dropped before fonts.
 */
#include "game/interface/InterfaceManager.h"

#include "game/interface/ConsoleOverlayState.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceSounds.h"
#include "game/world/HudQuads.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "input/Gamepad.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "ui/Canvas2D.h"
#include "ui/Text2D.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/NumberedFileGaps.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr std::uint32_t kInterfaceFontShadow = 0xAA000000u;
constexpr float kInterfaceFontShadowOffset = 1.0f;
// The style's charset whose glyphs are made on demand.
constexpr std::int32_t kInterfaceFontCharset = 2;

InputDevice* FirstInterfaceDevice(InputManager& input, std::uint32_t type)
{
    const InputDeviceList* slot = input.GetDeviceSlot(type);
    return slot ? slot->GetDevice(0) : nullptr;
}

// The channels as read, summed without masking: red in the low byte.
std::uint32_t PackInterfaceFontColour(ElementAttributes& attributes)
{
    // A channel above 255 carries into the next one. Red 255, green 128, blue 0 and alpha 255 give
    // 0xFF0080FF.
    const auto channel = [&attributes](const char* name) {
        return static_cast<std::uint32_t>(attributes.GetInt(name));
    };
    return channel("fontcolorR") + channel("fontcolorG") * 0x100u + channel("fontcolorB") * 0x10000u +
           channel("fontalpha") * 0x1000000u;
}

template <typename Element>
Element* FirstOnScreens(const std::vector<std::unique_ptr<InterfaceScreen>>& screens, std::int32_t screenId,
                        Element* (InterfaceScreen::*find)(std::int32_t) const, std::int32_t id)
{
    // The first screen with the ID settles the search: if it lacks the element the result is null,
    // and a later screen with the same ID is not tried.
    for (const auto& screen : screens)
    {
        if (screen->ID == screenId)
            return (screen.get()->*find)(id);
    }
    return nullptr;
}
} // namespace

InterfaceManager& InterfaceManager::Instance()
{
    static InterfaceManager instance;
    return instance;
}

InterfaceManager::InterfaceManager() = default;

InterfaceManager::~InterfaceManager()
{
    Clear();
}

// The order of the two forms matters: GetFileName walks them from the back to prefer the PC one,
// and Load names a missing file by the front one. For 3 and initial they are
// Parameters/InterfaceInit3.bml and Parameters/InterfaceInit3_PC.bml.
std::vector<String> InterfaceManager::GetFileForms(std::int32_t n, bool initial)
{
    const char* base = initial ? "InterfaceInit" : "Interface";
    char plain[64];
    std::snprintf(plain, sizeof(plain), "Parameters/%s%d.bml", base, n);
    char pc[64];
    std::snprintf(pc, sizeof(pc), "Parameters/%s%d_PC.bml", base, n);
    return {String(plain), String(pc)};
}

String InterfaceManager::GetFileName(std::int32_t n, bool initial)
{
    ResourceManager& resources = GetResourceManager();
    const std::vector<String> forms = GetFileForms(n, initial);
    // The PC form wins where both are there.
    for (auto form = forms.rbegin(); form != forms.rend(); ++form)
    {
        if (resources.FileExists(Path::Normalized(*form), false))
            return *form;
    }
    return String();
}

void InterfaceManager::Load(float aspect, bool initial, const std::function<void()>& betweenElements)
{
    // The previous set's fonts live until the new set is read, so that the
    // faces both use are shared rather than built again.
    screens_.clear();
    const std::vector<FontEntry> previousFonts = std::move(fonts_);
    // Also sets the current screen to index 0 and forces the next ShowScreen, but leaves the
    // transition alone, hence the line after it.
    Clear();
    transitionState_ = kNoTransition;
    aspect_ = aspect;
    const HudQuads& quads = HudQuads::Instance();
    InterfacePlacement placement;
    placement.aspect = aspect;
    // One reference pixel: the HUD scale over the back buffer's width.
    const std::int32_t width = quads.GetBackBufferWidth();
    // At scale 1.5 and a width of 1920 a reference pixel is 0.00078125, so a button 200 pixels
    // wide takes 0.15625 of the screen. Without a width the factor is 0, which avoids the division
    // and leaves pixel sizes at 0.
    placement.pixel = width > 0 ? quads.GetScale() / static_cast<float>(width) : 0.0f;
    const NumberedFileGaps gaps(GetResourceManager(), kFirstFile, kLastFile,
                                [initial](std::int32_t n) { return GetFileForms(n, initial); });
    bool found = false;
    for (std::int32_t n = kFirstFile; n <= kLastFile; ++n)
    {
        const String path = GetFileName(n, initial);
        if (path.IsEmpty())
        {
            // The screens of a file gone from among the game's own are
            // missing as those of a refused one are.
            if (gaps.IsGap(n))
            {
                std::fprintf(stderr, "%s\n", gaps.Line(kFileKind, n).c_str());
                refusedFiles_.push_back(GetFileForms(n, initial).front());
            }
            continue;
        }
        // Set before the read: a file that is there but refused counts as found, is listed in
        // refusedFiles_ and does not stop the files after it.
        found = true;
        const std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(GetResourceManager(), path, kFileKind, PT_BML);
        if (bytes)
            ReadWholeDocument(*bytes, placement, betweenElements);
        else
            refusedFiles_.push_back(path);
    }
    // Without a single file there is no screen to show, and nothing would
    // ever move on from the boot picture.
    if (!found)
    {
        const String first = GetFileForms(kFirstFile, initial).front();
        std::fprintf(stderr, "%s [%s] is missing\n", kFileKind, first.CStr());
        refusedFiles_.push_back(first);
    }
}

bool InterfaceManager::ReadFile(const void* data, std::size_t size, const InterfacePlacement& placement,
                                const std::function<void()>& betweenElements)
{
    MemoryStream stream;
    // The data is checked before anything is parsed, so a false return leaves the set as it was.
    // On success the document adds to the screens and fonts already held; nothing is cleared here.
    if (!DocumentFile::FindFault(data, size, PT_BML).empty() || !stream.Open(data, size, OpenMode::kRead))
        return false;
    ReadWholeDocument(stream, placement, betweenElements);
    return true;
}

void InterfaceManager::ReadWholeDocument(MemoryStream& stream, const InterfacePlacement& placement,
                                         const std::function<void()>& betweenElements)
{
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    ReadDocument(reader, placement, betweenElements);
}

void InterfaceManager::ReadDocument(DataReader& reader, const InterfacePlacement& placement,
                                    const std::function<void()>& betweenElements)
{
    if (!reader.Next())
        return;
    for (;;)
    {
        // Reading an element's attributes leaves the reader on the node
        // after them, which is looked at before moving on.
        const bool read = reader.GetNodeType() == DataPullNode::kElement &&
                          ReadElement(reader, reader.GetName()->GetName().CStr(), placement);
        // Runs after each recognised element, including one dropped because its screen is unknown.
        if (read && betweenElements)
            betweenElements();
        // With two elements side by side the reader already stands on the second one, and calling
        // Next here would skip it.
        if (read && reader.GetNodeType() == DataPullNode::kElement)
            continue;
        if (!reader.Next())
            return;
    }
}

// The result tells whether the element's attributes were read, and so whether the reader has
// moved, not whether anything was stored. ReadDocument decides by it whether to call Next.
bool InterfaceManager::ReadElement(DataReader& reader, const char* name, const InterfacePlacement& placement)
{
    if (std::strcmp(name, "FONTS") == 0)
    {
        ReadFont(reader);
        return true;
    }
    if (std::strcmp(name, "SCREEN") == 0)
    {
        ElementAttributes attributes(&reader);
        auto screen = std::make_unique<InterfaceScreen>();
        screen->Read(attributes, placement.aspect);
        screens_.push_back(std::move(screen));
        return true;
    }
    const bool window = std::strcmp(name, "WINDOW") == 0;
    const bool textField = std::strcmp(name, "TEXTFIELD") == 0;
    if (!window && !textField && std::strcmp(name, "BUTTON") != 0)
        return false;
    ElementAttributes attributes(&reader);
    // Only a screen read before the element receives it.
    InterfaceScreen* screen = FindScreen(attributes.GetInt("scrID"));
    // Still true, because the attributes are read by now. The screen may come from an earlier
    // file, as screens_ grows over the whole load.
    if (!screen)
        return true;
    if (window)
    {
        auto element = std::make_unique<InterfaceWindow>();
        element->Read(attributes, placement);
        screen->AddWindow(std::move(element));
    }
    else if (textField)
    {
        auto element = std::make_unique<InterfaceTextField>();
        element->Read(attributes, placement, *this);
        screen->AddTextField(std::move(element));
    }
    else
    {
        auto element = std::make_unique<InterfaceButton>();
        element->Read(attributes, placement, *this);
        screen->AddButton(std::move(element));
    }
    return true;
}

void InterfaceManager::ReadFont(DataReader& reader)
{
    ElementAttributes attributes(&reader);
    FontEntry entry;
    entry.id = attributes.GetInt("ID");
    const char* name = attributes.GetString("fontname");
    // Font sizes follow the HUD scale: 20 at scale 1.5 is drawn at 30.
    const float size = attributes.GetFloat("fontsize") * HudQuads::Instance().GetScale();
    const std::uint32_t colour = PackInterfaceFontColour(attributes);
    const char* gradient = attributes.GetString("gradient");
    entry.font = std::make_unique<Text2D>(name ? name : "", 0);
    entry.font->SetStyle(size, 0, kInterfaceFontCharset, 0, true);
    entry.font->SetColor(colour);
    entry.font->SetShadowColor(kInterfaceFontShadow);
    entry.font->SetShadowOffset(kInterfaceFontShadowOffset);
    if (gradient)
        entry.font->SetGradient(Canvas2D::Instance()->LoadTexture(gradient));
    // Entries stay in reading order and FindFont returns the first match, so a later font with an
    // ID already in use is not reached through it.
    fonts_.push_back(std::move(entry));
}

void InterfaceManager::Clear()
{
    // Buttons refer to the fonts: the screens go first.
    screens_.clear();
    fonts_.clear();
    refusedFiles_.clear();
    // Index 0 is the first screen of the next set. Without the forced flag, ShowScreen would take
    // a request for that screen as no change and return early.
    currentScreen_ = 0;
    forceShow_ = true;
}

void InterfaceManager::Reset()
{
    Clear();
    // The next game's screens pulse and slide from their start, as the first
    // game's did, not from where the last game's stopped.
    transitionState_ = kNoTransition;
    transitionTime_ = 0.0f;
    pulse_ = 1.0f;
    // The pulse starts at 1 and falls first, so the speed is negative.
    pulseSpeed_ = -kPulseSpeed;
}

void InterfaceManager::InitInput(const InputControls* controls)
{
    InputManager* input = ExistingInputManager();
    if (!input)
        return;
    // The casts give null for an absent device or one of another class. ReadMouse copes with a
    // null mouse by leaving the mouse state as it is.
    SetInputDevices(dynamic_cast<Keyboard*>(FirstInterfaceDevice(*input, InputDeviceType::kKeyboard)),
                    dynamic_cast<Mouse*>(FirstInterfaceDevice(*input, InputDeviceType::kPointing)), controls);
}

void InterfaceManager::SetInputDevices(Keyboard* keyboard, Mouse* mouse, const InputControls* controls)
{
    keyboard_ = keyboard;
    mouse_ = mouse;
    controls_ = controls;
}

InputDevice* InterfaceManager::GetKeyboardDevice() const
{
    return keyboard_;
}

InputDevice* InterfaceManager::GetMouseDevice() const
{
    return mouse_;
}

Gamepad* InterfaceManager::GetConnectedPad() const
{
    // Asked anew on each call and not kept, so a pad that is unplugged gives null from the next
    // call on.
    Gamepad* pad = controls_ ? controls_->GetPad() : nullptr;
    return pad && pad->IsConnected() ? pad : nullptr;
}

void InterfaceManager::PlaySound(std::int32_t soundId) const
{
    if (sounds_)
        sounds_->PlaySound(soundId);
}

std::int32_t InterfaceManager::FindScreenIndex(std::int32_t id) const
{
    for (std::size_t index = 0; index < screens_.size(); ++index)
    {
        if (screens_[index]->ID == id)
            return static_cast<std::int32_t>(index);
    }
    return -1;
}

std::int32_t InterfaceManager::GetCurrentScreenId() const
{
    const InterfaceScreen* screen = GetCurrentScreen();
    return screen ? screen->ID : 0;
}

void InterfaceManager::ShowScreen(std::int32_t id, bool immediate)
{
    const InterfaceScreen* old = GetCurrentScreen();
    if (id == kBackScreen)
    {
        // A screen no smaller ID led to has nowhere to go back to.
        if (!old || old->back == InterfaceScreen::kNoBack)
            return;
        id = old->back;
    }
    // Taken before the flag is cleared below. It lets the first call after a Clear through even
    // for index 0; otherwise asking for the current screen again returns early and does not
    // restart its slide.
    const bool forced = forceShow_;
    previousScreen_ = currentScreen_;
    forceShow_ = false;
    StopPadVibration();
    const std::int32_t index = FindScreenIndex(id);
    if (index < 0 || (index == currentScreen_ && !forced))
        return;
    InterfaceScreen& screen = *screens_[static_cast<std::size_t>(index)];
    // Only a step to a larger ID records the way back. Going from 3 to 7 makes 7 lead back to 3,
    // while returning to 3 leaves its own back screen untouched, so repeated back steps do not
    // bounce between the two.
    if (old && old->ID < screen.ID)
        screen.back = old->ID;
    currentScreen_ = index;
    SetMainScreenShown(id == kMainScreenId);
    startAction = screen.startAction;
    transitionState_ = kNoTransition;
    if (immediate)
        return;
    // The slides run one after the other. If the leaving screen has a move time it slides out
    // first, and Update starts the new screen's slide in afterwards.
    const InterfaceScreen* leaving = GetScreenAt(static_cast<std::size_t>(previousScreen_));
    if (leaving && leaving->moveTime > 0.0f)
        StartTransition(kSlideOut, leaving->moveTime, kSlideOutSound);
    else if (screen.moveTime > 0.0f)
        StartTransition(kSlideIn, screen.moveTime, kSlideInSound);
}

void InterfaceManager::StartTransition(std::int32_t state, float seconds, std::int32_t soundId)
{
    transitionTime_ = seconds;
    transitionState_ = state;
    PlaySound(soundId);
}

void InterfaceManager::StopPadVibration() const
{
    // Every pad of the engine has both motors.
    if (Gamepad* pad = GetConnectedPad())
    {
        pad->StopLeftVibration();
        pad->StopRightVibration();
    }
}

void InterfaceManager::Update(float dt)
{
    InterfaceScreen* screen = GetCurrentScreen();
    if (!screen)
        return;
    // The pulse runs before the early returns, so it goes on during slides and under the console.
    // At each bound the speed's sign is set, not flipped: after a long frame the value may lie
    // beyond the bound for several frames, and flipping would turn it back outwards.
    pulse_ += pulseSpeed_ * dt;
    if (pulse_ < kPulseLow)
        pulseSpeed_ = kPulseSpeed;
    if (pulse_ > kPulseHigh)
        pulseSpeed_ = -kPulseSpeed;

    if (transitionState_ == kSlideIn)
    {
        // No input is taken during a slide, nor in the frame that ends it.
        transitionTime_ -= dt;
        if (transitionTime_ <= 0.0f)
            transitionState_ = kNoTransition;
        return;
    }
    if (transitionState_ == kSlideOut)
    {
        transitionTime_ -= dt;
        if (transitionTime_ > 0.0f)
            return;
        // The screen here is already the new one, so its own move time decides whether a slide in
        // follows. That slide starts with its full time; any overshoot of the slide out is
        // dropped.
        if (screen->moveTime > 0.0f)
            StartTransition(kSlideIn, screen->moveTime, kSlideInSound);
        else
            transitionState_ = kNoTransition;
        return;
    }
    if (IsConsoleOverlayOpen())
        return;
    // Read before the screen's update, so that its buttons see the presses and releases of this
    // frame.
    ReadMouse();
    screen->Update(*this, dt);
}

void InterfaceManager::ReadMouse()
{
    if (!mouse_)
        return;
    for (std::int32_t index = 0; index < InterfaceMouseState::kButtons; ++index)
    {
        // The device counts its buttons from 1, the state arrays from 0.
        const auto button = static_cast<std::uint32_t>(index + 1);
        // A double click holds the button as well, and a click shorter
        // than a frame, or one made while the interface took no input, is
        // held now and let go at the next read.
        const bool held = buttonWatch_.IsHeld(*mouse_, button);
        const bool was = mouseState_.previous[index];
        mouseState_.held[index] = held;
        // Down and up each last for a single read: held states of 0, 1, 1, 0 give down at the
        // second read and up at the fourth.
        mouseState_.down[index] = held && !was;
        mouseState_.up[index] = !held && was;
        mouseState_.previous[index] = held;
    }
    const std::int32_t width = HudQuads::Instance().GetBackBufferWidth();
    const float scale = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    const InputVector& position = mouse_->GetPosition();
    // Both axes are divided by the width, since y runs from 0 to the aspect factor in screen
    // units. At 1920 by 1080, a pointer at y 540 gives 0.28125, half of 0.5625.
    mouseState_.x = position.x * scale;
    mouseState_.y = position.y * scale;
}

void InterfaceManager::UpdateNavigation(float dt)
{
    if (padRepeatTimer_ > 0.0f)
        padRepeatTimer_ -= dt;
    if (navigationRequest_ >= kNoNavigation)
        return;
    // A negative request, or one made with no current screen, is dropped by the reset below and
    // does not wait for a later screen.
    if (InterfaceScreen* screen = GetCurrentScreen(); screen && navigationRequest_ >= 0)
        screen->Navigate(navigationRequest_);
    navigationRequest_ = kNoNavigation;
}

void InterfaceManager::Draw()
{
    if (transitionState_ == kSlideOut)
    {
        InterfaceScreen* leaving = GetScreenAt(static_cast<std::size_t>(previousScreen_));
        if (!leaving || leaving->moveTime <= 0.0f)
            return;
        // From its place out to its move-in offset.
        const float gone = 1.0f - transitionTime_ / leaving->moveTime;
        // With a move time of 0.5 and 0.125 left, gone is 0.75, so the screen stands three
        // quarters of the way out. The aspect factor brings the y offset into screen units.
        leaving->Draw(*this, gone * leaving->moveIn.x, gone * leaving->moveIn.y * aspect_);
        return;
    }
    InterfaceScreen* screen = GetCurrentScreen();
    if (!screen)
        return;
    // The move time is tested because it is the divisor below; without one the screen is drawn in
    // place.
    if (transitionState_ == kSlideIn && screen->moveTime > 0.0f)
    {
        // From its move-in offset to its place.
        const float left = transitionTime_ / screen->moveTime;
        screen->Draw(*this, left * screen->moveIn.x, left * screen->moveIn.y * aspect_);
        return;
    }
    screen->Draw(*this, 0.0f, 0.0f);
}

InterfaceScreen* InterfaceManager::FindScreen(std::int32_t id) const
{
    for (const auto& screen : screens_)
    {
        if (screen->ID == id)
            return screen.get();
    }
    return nullptr;
}

Text2D* InterfaceManager::FindFont(std::int32_t id) const
{
    for (const FontEntry& entry : fonts_)
    {
        if (entry.id == id)
            return entry.font.get();
    }
    return nullptr;
}

InterfaceScreen* InterfaceManager::GetScreenAt(std::size_t index) const
{
    return index < screens_.size() ? screens_[index].get() : nullptr;
}

void InterfaceManager::SetWindowY(std::int32_t screenId, std::int32_t windowId, float y) const
{
    if (InterfaceWindow* window = FirstOnScreens(screens_, screenId, &InterfaceScreen::FindWindow, windowId))
        window->y = y;
}

void InterfaceManager::SetWindowHeight(std::int32_t screenId, std::int32_t windowId, float h) const
{
    // Only the height changes. The y position stays, so the window grows or shrinks at its y + h
    // edge.
    if (InterfaceWindow* window = FirstOnScreens(screens_, screenId, &InterfaceScreen::FindWindow, windowId))
        window->h = h;
}

void InterfaceManager::SetCheckedByAction(std::int32_t action) const
{
    for (const auto& screen : screens_)
    {
        // At most one button per screen is ticked. A button of another kind is left alone, and no
        // check box is ever cleared here.
        InterfaceButton* button = screen->FindButtonByAction(action);
        if (button && button->type == InterfaceButton::kCheckBox)
            button->checked = 1;
    }
}

void InterfaceManager::SetSliderValueByAction(std::int32_t action, float value) const
{
    for (const auto& screen : screens_)
    {
        // The value is stored as given, without the clamping and publishing of OnSlide, so the
        // caller has to keep it within 0..1.
        if (InterfaceButton* button = screen->FindButtonByAction(action))
            button->value = value;
    }
}
