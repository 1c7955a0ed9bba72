/*
 * Loads a layout file in one forward pass over the reader's elements and attributes. LoadLayout is
 * a small state machine: an element sets the mode, and the attributes after it go to the matching
 * method. Order in the file matters, since references are resolved as they are read: a texture
 * must come before the sprite that uses it, and a sprite before the gadget state that names it. A
 * stack of open windows supplies the parent of a new gadget; gadgets without a parent are held by
 * the screen list, the layout modals or a list that lasts as long as the load.
 */
#include "ui/GuiManager.h"

#include "core/DataElementReader.h"
#include "core/DataReader.h"
#include "core/IdCounter.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/LayoutAttributeCursor.h"
#include "ui/LayoutSprite.h"
#include "ui/Quad2D.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Stands for an empty gadget text in layout files.
constexpr const char* kLayoutEmptyText = "@@empty@@";
constexpr std::int32_t kLayoutTextboxLength = 255;
// One step before state 0: the first GADGETSTATE of a gadget increments this 8-bit value, and 255
// wraps to 0.
constexpr std::uint8_t kLayoutNoState = 255;

// What the next attributes belong to. kTexture and kSprite last for the whole element, one
// attribute at a time; kGadget and kGadgetState end after one call, whose handler reads the
// attributes through a cursor.
enum class LayoutMode
{
    kNone,
    kTexture,
    kSprite,
    kGadget,
    kGadgetState,
};

// The folder of a layout path: up to its last separator of either kind.
String LayoutFolderOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // The later separator wins and is itself left off: gui\hud/main.xml gives gui\hud.
    const char* end = slash > backslash ? slash : backslash;
    if (end == nullptr)
        return String(path);
    return String(path, static_cast<std::uint32_t>(end - path));
}
} // namespace

std::int32_t GuiManager::LoadLayout(const char* path)
{
    if (path == nullptr)
        return 0;
    layoutFolder_ = LayoutFolderOf(path);
    const std::unique_ptr<DataReader> reader = OpenDataReader(Path::Normalized(String(path)), PT_UNKNOWN);
    if (!reader)
        return 0;
    // Runs only once the reader is open, so that a failed open leaves the present screens in
    // place.
    Clear();

    LayoutMode mode = LayoutMode::kNone;
    bool screensSection = false;
    std::uint8_t stateIndex = kLayoutNoState;
    std::vector<GadgetWindow*> open;
    int lastDepth = 0;
    Gadget* lastGadget = nullptr;
    // Gadgets made outside any open screen or window: their children and
    // states are read into them, then they go with the load.
    std::vector<std::unique_ptr<Gadget>> unattached;
    while (reader->Next())
    {
        const std::uint32_t node = reader->GetNodeType();
        if (node == DataPullNode::kElement)
        {
            mode = LayoutMode::kNone;
            const String& name = reader->GetName()->GetName();
            if (DataNameIs(name, "TEXTURE"))
                mode = LayoutMode::kTexture;
            else if (DataNameIs(name, "UV"))
                mode = LayoutMode::kSprite;
            else if (DataNameIs(name, "GADGETSTATE"))
            {
                ++stateIndex;
                mode = LayoutMode::kGadgetState;
            }
            else if (DataNameIs(name, "SCREENS") || DataNameIs(name, "MODALS"))
            {
                // The section decides what a window entry becomes in CreateGadget. Emptying the
                // stack keeps its gadgets from landing in a window of the section before.
                screensSection = DataNameIs(name, "SCREENS");
                open.clear();
                lastDepth = 1;
            }
            else if (DataNameIs(name, "GADGET"))
            {
                mode = LayoutMode::kGadget;
                stateIndex = kLayoutNoState;
                const int depth = reader->GetDepth();
                if (depth > 1)
                    for (int level = depth; level < lastDepth && !open.empty(); ++level)
                        open.pop_back();
                lastDepth = depth;
            }
        }
        else if (node == DataPullNode::kAttribute)
        {
            switch (mode)
            {
            case LayoutMode::kTexture: ReadTexture(*reader); break;
            case LayoutMode::kSprite: ReadSprite(*reader); break;
            case LayoutMode::kGadget:
                lastGadget = CreateGadget(open.empty() ? nullptr : open.back(), *reader, screensSection);
                // Screens are left out because screens_ or layoutModals_ already owns them; a
                // second owner would delete them twice.
                if (lastGadget != nullptr && lastGadget->GetParent() == nullptr &&
                    lastGadget->GetTypeId() != GadgetWindow::kScreenTypeId)
                    unattached.emplace_back(lastGadget);
                if (lastGadget != nullptr && lastGadget->GetTypeId() == GadgetWindow::kScreenTypeId)
                    open.clear();
                if (lastGadget != nullptr && IsWindowKind(lastGadget))
                {
                    // Tested before the push, so 256 open levels pass and the 257th window is
                    // refused. That window already has an owner by now and is freed with the rest.
                    if (open.size() >= kMaxLayoutNesting)
                    {
                        std::fprintf(stderr, "GUI layout [%s] refused: its windows nest deeper than %zu levels\n",
                                     path, kMaxLayoutNesting);
                        reader->Close();
                        Clear();
                        return 0;
                    }
                    open.push_back(static_cast<GadgetWindow*>(lastGadget));
                }
                // One gadget per element, however many attributes follow.
                mode = LayoutMode::kNone;
                break;
            case LayoutMode::kGadgetState:
                // States go to the gadget read last, so a window's states must come before its
                // child gadgets.
                ReadGadgetState(lastGadget, *reader, stateIndex);
                mode = LayoutMode::kNone;
                break;
            case LayoutMode::kNone: break;
            }
        }
    }
    reader->Close();
    return 1;
}

void GuiManager::ReadTexture(DataReader& reader)
{
    if (!DataNameIs(reader.GetName()->GetName(), "path"))
        return;
    String file(layoutFolder_);
    // Nothing is put between the two parts, and the folder has lost its separator, so the
    // attribute must bring its own: ui/menu and /a.png give ui/menu/a.png.
    file.Append(reader.GetValue()->GetStringValue());
    // A texture that does not load keeps its place, so that the indices of
    // the later ones stay those the file gives.
    Canvas2D* canvas = Canvas2D::Instance();
    textures_.push_back(canvas != nullptr ? canvas->LoadTexture(file.CStr()) : RefHolder<DAL_Texture2D>());
}

void GuiManager::ReadSprite(DataReader& reader)
{
    const String& name = reader.GetName()->GetName();
    const DataValue& value = *reader.GetValue();
    // The name attribute opens a new definition, so it must precede the texture and corner
    // attributes meant for it. Its value is not kept.
    if (DataNameIs(name, "name"))
    {
        spriteDefs_.push_back(std::make_unique<Quad2D>());
        return;
    }
    // Nothing to change before the first definition.
    if (spriteDefs_.empty())
        return;
    Quad2D& sprite = *spriteDefs_.back();
    // The index counts from 0. The clamp keeps a value above INT32_MAX from turning negative in
    // the cast; it stays out of range and GetTexture returns an empty holder.
    if (DataNameIs(name, "texture"))
        sprite.SetTextures(GetTexture(static_cast<std::int32_t>(std::min<std::uint32_t>(value.GetU32(), INT32_MAX))),
                           {});
    else
        ReadLayoutSpriteCorner(sprite, name, value);
}

Gadget* GuiManager::CreateGadget(Gadget* parent, DataReader& reader, bool screensSection)
{
    LayoutAttributeCursor cursor(reader);
    const std::uint8_t typeId = cursor.Byte("typeId");
    const std::string textId = cursor.Text("textId");
    std::string text = cursor.Text("text");
    if (text == kLayoutEmptyText)
        text.clear();
    const float x = cursor.Float("x");
    const float y = cursor.Float("y");
    const float width = cursor.Float("w");
    const float height = cursor.Float("h");
    const bool hidden = cursor.Bool("hidden");
    const bool enabled = cursor.Bool("enabled");
    // The value is dropped: this method gives no gadget the focus.
    cursor.Bool("focused");

    const char* name = textId.empty() ? nullptr : textId.c_str();
    Gadget* gadget = nullptr;
    bool child = true;
    switch (typeId)
    {
    case GadgetWindow::kScreenTypeId:
        gadget = new GadgetScreen(GetIdCounter().Next(), name, 0.0f, 0.0f, 1.0f, 1.0f);
        AddScreen(gadget);
        child = false;
        break;
    case GadgetWindow::kWindowTypeId:
        // Under SCREENS a window is an ordinary child. Under MODALS it becomes a root of its own,
        // owned by layoutModals_ and pushed on the modal stack, so the last one in the file ends
        // up on top.
        if (screensSection)
            gadget = new GadgetWindow(GetIdCounter().Next(), name, 0.0f, 0.0f, 0.0f, 0.0f);
        else
        {
            gadget = new GadgetScreen(GetIdCounter().Next(), name, 0.0f, 0.0f, 1.0f, 1.0f);
            layoutModals_.emplace_back(gadget);
            PushModal(gadget);
            child = false;
        }
        break;
    case GadgetButton::kTypeId:
        gadget = new GadgetButton(GetIdCounter().Next(), name, 0.0f, 0.0f, 1.0f, 1.0f, text.c_str(), enabled);
        break;
    case GadgetLabel::kLabelTypeId:
        gadget = new GadgetLabel(GetIdCounter().Next(), name, 0.0f, 0.0f, text.c_str());
        break;
    case GadgetTextbox::kTypeId:
        gadget = new GadgetTextbox(GetIdCounter().Next(), name, 0.0f, 0.0f, 1.0f, 1.0f, text.c_str(), "",
                                   kLayoutTextboxLength, false);
        break;
    case GadgetSwitch::kSwitchTypeId:
        gadget = new GadgetSwitch(GetIdCounter().Next(), name, 0.0f, 0.0f, 1.0f, 1.0f, text.c_str(), enabled);
        break;
    // An unknown type makes no gadget; LoadLayout then opens no window for it, and ReadGadgetState
    // ignores its states.
    default: return nullptr;
    }
    // The cast holds because LoadLayout passes only entries of its window stack. Without a parent
    // the gadget stays unlinked, and LoadLayout keeps it until the load ends.
    if (child && parent != nullptr)
        static_cast<GadgetWindow*>(parent)->AddChild(gadget);
    gadget->SetText(text.c_str());
    gadget->SetPosition(x, y);
    gadget->SetSize(width, height);
    gadget->SetHidden(hidden);
    gadget->SetEnabled(enabled);
    return gadget;
}

void GuiManager::ReadGadgetState(Gadget* gadget, DataReader& reader, std::int32_t stateIndex)
{
    if (gadget == nullptr)
        return;
    LayoutAttributeCursor cursor(reader);
    const std::uint8_t alpha = cursor.Byte("alpha");
    const std::uint32_t color = cursor.U32("color");
    const std::uint32_t sprite = cursor.U32("uv");
    // Five states and a sixth entry for all of them; later entries name no state.
    if (stateIndex > Gadget::kAllStates)
        return;
    // The uv number counts from 1, and 0 means no sprite: 3 picks spriteDefs_[2], while a number
    // past the end gives null just as 0 does.
    const Quad2D* definition =
        sprite > 0 && sprite <= spriteDefs_.size() ? spriteDefs_[sprite - 1].get() : nullptr;
    ApplyLayoutSprite(*gadget, stateIndex, definition);
    // Only the low 24 bits are kept, as alpha comes from its own attribute: 0x80FF4020 becomes
    // 0xFF4020.
    gadget->SetColor(stateIndex, color & 0xFFFFFFu);
    gadget->SetAlpha(stateIndex, alpha);
}
