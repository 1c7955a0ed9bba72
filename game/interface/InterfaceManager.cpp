#include "game/interface/InterfaceManager.h"

#include "game/app/InputControls.h"
#include "game/interface/HudQuads.h"

#include "app/Gamepad.h"
#include "app/InputDeviceList.h"
#include "app/InputDeviceType.h"
#include "app/InputManager.h"
#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "ui/Canvas2D.h"
#include "ui/Text2D.h"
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

String InterfaceManager::GetFileName(std::int32_t n, bool initial)
{
    const char* base = initial ? "InterfaceInit" : "Interface";
    ResourceManager& resources = GetResourceManager();
    char path[64];
    std::snprintf(path, sizeof(path), "Parameters/%s%d%s.bml", base, n, "_PC");
    String candidate = Path::Normalized(String(path));
    if (resources.FileExists(candidate, false))
        return candidate;
    std::snprintf(path, sizeof(path), "Parameters/%s%d.bml", base, n);
    candidate = Path::Normalized(String(path));
    if (resources.FileExists(candidate, false))
        return candidate;
    return String();
}

void InterfaceManager::Load(float aspect, bool initial)
{
    Clear();
    transitionState_ = 0;
    const HudQuads& quads = HudQuads::Instance();
    InterfacePlacement placement;
    placement.aspect = aspect;
    // One reference pixel: the HUD scale over the back buffer's width.
    const std::int32_t width = quads.GetBackBufferWidth();
    placement.pixel = width > 0 ? quads.GetScale() / static_cast<float>(width) : 0.0f;
    for (std::int32_t n = kFirstFile; n <= kLastFile; ++n)
    {
        const String path = GetFileName(n, initial);
        if (path.IsEmpty())
            continue;
        const std::unique_ptr<MemoryStream> bytes = GetResourceManager().ReadWholeFile(path);
        if (bytes)
            ReadFile(bytes->GetData(), static_cast<std::size_t>(bytes->Size()), placement);
    }
}

bool InterfaceManager::ReadFile(const void* data, std::size_t size, const InterfacePlacement& placement)
{
    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead))
        return false;
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    if (!reader.IsOpen())
        return false;
    ReadDocument(reader, placement);
    return true;
}

void InterfaceManager::ReadDocument(DataReader& reader, const InterfacePlacement& placement)
{
    if (!reader.Next())
        return;
    for (;;)
    {
        // Reading an element's attributes leaves the reader on the node
        // after them, which is looked at before moving on.
        const bool read = reader.GetNodeType() == DataPullNode::kElement &&
                          ReadElement(reader, reader.GetName()->GetName().CStr(), placement);
        if (read && reader.GetNodeType() == DataPullNode::kElement)
            continue;
        if (!reader.Next())
            return;
    }
}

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
    fonts_.push_back(std::move(entry));
}

void InterfaceManager::Clear()
{
    // Buttons refer to the fonts: the screens go first.
    screens_.clear();
    fonts_.clear();
    currentScreen_ = 0;
    forceShow_ = true;
}

void InterfaceManager::InitInput()
{
    InputManager* input = ExistingInputManager();
    if (!input)
        return;
    keyboard_ = FirstInterfaceDevice(*input, InputDeviceType::kKeyboard);
    mouse_ = FirstInterfaceDevice(*input, InputDeviceType::kPointing);
    InputControls::Instance();
}

bool InterfaceManager::IsPadConnected() const
{
    if (!ExistingInputManager())
        return false;
    const Gamepad* pad = InputControls::Instance().GetPad();
    return pad && pad->IsConnected();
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
    if (InterfaceWindow* window = FirstOnScreens(screens_, screenId, &InterfaceScreen::FindWindow, windowId))
        window->h = h;
}

void InterfaceManager::SetCheckedByAction(std::int32_t action) const
{
    for (const auto& screen : screens_)
    {
        InterfaceButton* button = screen->FindButtonByAction(action);
        if (button && button->type == InterfaceButton::kCheckBox)
            button->checked = 1;
    }
}

void InterfaceManager::SetSliderValueByAction(std::int32_t action, float value) const
{
    for (const auto& screen : screens_)
    {
        if (InterfaceButton* button = screen->FindButtonByAction(action))
            button->value = value;
    }
}
