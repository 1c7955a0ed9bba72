/*
 * Finds the window size in a quick look at the layout file, then reads the whole document into
 * textures, sprites, fonts and gadgets. The reader hands over one node at a time: an element picks
 * a handler, and the attribute nodes after it run that handler. Later entries refer to earlier
 * ones by index into the state's lists, so textures must come before sprites, and sprites and
 * fonts before the gadget states that use them. The state also keeps a flat list of gadgets with a
 * parallel list of their untranslated captions, which a language change walks by index. Gadgets
 * themselves belong to a parent, to the GUI manager or to the state's own list.
 */
#include "launcher/LauncherLayout.h"

#include "launcher/GadgetClickListener.h"
#include "launcher/GadgetPictureBox.h"
#include "launcher/GadgetProgress.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"

#include "core/ByteOrder.h"
#include "core/DataElementReader.h"
#include "core/DataReader.h"
#include "core/IdCounter.h"
#include "script/TranslationBundles.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/LayoutAttributeCursor.h"
#include "ui/LayoutSprite.h"
#include "ui/Quad2D.h"
#include "ui/Text2D.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Stands in the file for a caption without text. It is turned into an empty string before the
    // caption is stored, so it is neither shown nor looked up as a translation key.
    constexpr const char* kLauncherEmptyCaption = "@@empty@@";
    constexpr std::int32_t kLauncherTextboxLength = 25;
    // Serves both forms: the bytes read from the binary file, and the line buffer of the text
    // file, which holds 1023 characters and the closing zero.
    constexpr std::size_t kLauncherProbeBytes = 1024;
    // No state read yet for the current gadget. The value is the largest of its type on purpose:
    // adding one wraps it to 0, the index of the first state.
    constexpr std::uint8_t kLauncherNoState = 255;

    // What the next attribute node means. It is chosen at the element and stays in force until the
    // next element, unless the attribute's reader has taken the whole element at once.
    enum class LauncherLayoutHandler
    {
        kNone,
        kTexture,
        kSprite,
        kFont,
        kGadgetState,
        kGadget,
    };

    // The unsigned number after the type word of a quoted value that starts
    // right after key (width=" or height=").
    bool ReadLauncherProbeValue(const char* line, const char* key, std::uint32_t& value)
    {
        // The first match counts, and value is written only on success, so a size the caller
        // already holds survives a missing or malformed one.
        const char* at = std::strstr(line, key);
        if (at == nullptr)
            return false;
        at += std::strlen(key);
        const char* end = std::strchr(at, '"');
        if (end == nullptr)
            return false;
        std::string text(at, static_cast<std::size_t>(end - at));
        const std::size_t space = text.find(' ');
        if (space == std::string::npos)
            return false;
        // The number starts at the space, which strtoul skips. For width="int 800" the text is
        // "int 800", the space is at 3 and " 800" gives 800. Without digits parsedEnd stays at the
        // start and the value is refused.
        const char* number = text.c_str() + space;
        char* parsedEnd = nullptr;
        const unsigned long parsed = std::strtoul(number, &parsedEnd, 10);
        if (parsedEnd == number || parsed > UINT32_MAX)
            return false;
        value = static_cast<std::uint32_t>(parsed);
        return true;
    }

    // Appends one entry whatever happens; without a canvas it is an empty holder.
    void AddLauncherTexture(LauncherState& state, const char* path)
    {
        Canvas2D* canvas = Canvas2D::Instance();
        // A texture that does not load keeps its place, so that the later
        // indices stay those of the file.
        state.textures.push_back(canvas != nullptr ? canvas->LoadTexture(path) : RefHolder<DAL_Texture2D>());
    }

    void NewLauncherSprite(LauncherState& state)
    {
        state.sprites.push_back(std::make_unique<Quad2D>());
    }

    // Fonts are appended in file order, because a gadget state names its font by zero-based
    // position in this list. Shadow and outline are switched off by a size of 0; their colours are
    // set either way.
    void AddLauncherFont(LauncherState& state, const char* path, float size, bool shadow, bool outline,
                         std::uint32_t styleBits)
    {
        std::unique_ptr<Text2D> font = NewLauncherTextStyle(path);
        font->SetStyle(size, 0, 2, styleBits, false);
        font->SetShadowOffset(shadow ? 1.0f : 0.0f);
        font->SetShadowColor(0xFF000000u);
        font->SetOutlineWidth(outline ? 1.0f : 0.0f);
        font->SetOutlineColor(0xFF000000u);
        state.fonts.push_back(std::move(font));
    }

    // Called for each attribute of the element, since the handler stays set; attributes other than
    // the path are passed over.
    void ReadTextureEntry(LauncherState& state, DataReader& reader)
    {
        if (DataNameIs(reader.GetName()->GetName(), "path"))
            AddLauncherTexture(state, reader.GetValue()->GetStringValue().CStr());
    }

    // Called once per attribute, so a sprite is built up over several calls. The name attribute
    // starts a new sprite and the others change the last one in the list, which is why the name
    // has to come first. The name's value itself is not kept.
    void ReadUVEntry(LauncherState& state, DataReader& reader)
    {
        const String& name = reader.GetName()->GetName();
        const DataValue& value = *reader.GetValue();
        if (DataNameIs(name, "name"))
        {
            NewLauncherSprite(state);
            return;
        }
        if (state.sprites.empty())
        {
            LauncherLog(__LINE__, "    > sprite attribute before its name: ", name.CStr());
            return;
        }
        Quad2D& sprite = *state.sprites.back();
        if (!DataNameIs(name, "texture"))
        {
            ReadLayoutSpriteCorner(sprite, name, value);
            return;
        }
        // Zero-based, unlike the sprite index of a gadget state. With two textures, 0 and 1 are
        // valid; 2 is logged and the sprite's textures are left alone.
        const std::uint32_t index = value.GetU32();
        if (index >= state.textures.size())
        {
            LauncherLog(__LINE__, "    > sprite texture index out of range");
            return;
        }
        sprite.SetTextures(state.textures[index], RefHolder<DAL_Texture2D>());
    }

    // Positional: the first three attributes are name, path and size
    // whatever they are called.
    void ReadFontEntry(LauncherState& state, DataReader& reader)
    {
        std::string path;
        float size = 0.0f;
        bool shadow = false;
        bool outline = false;
        std::uint32_t styleBits = 0;
        // Shadow, outline and style bits exist from format 6 on. Older files stop after the size,
        // and the three keep their defaults of off, off and 0.
        const std::uint32_t positions = state.layoutFormat >= 6 ? 6 : 3;
        LayoutAttributeCursor cursor(reader);
        for (std::uint32_t position = 0; position < positions; ++position)
        {
            const DataValue* taken = cursor.TakeAny();
            // A missing attribute still uses up its position, so its variable keeps the default.
            // Position 0, the name, is taken and dropped.
            if (taken == nullptr)
                continue;
            const DataValue& value = *taken;
            switch (position)
            {
            case 1: path = value.GetStringValue().CStr(); break;
            case 2: size = value.GetFloat(); break;
            case 3: shadow = value.GetBool(); break;
            case 4: outline = value.GetBool(); break;
            case 5: styleBits = value.GetU32(); break;
            default: break;
            }
        }
        AddLauncherFont(state, path.c_str(), size, shadow, outline, styleBits);
    }

    // Makes the gadget with a placeholder place and size, which the caller replaces. The caller
    // takes ownership of the plain pointer; null means the type number is unknown.
    Gadget* NewLauncherGadget(std::uint8_t typeId, bool belowScreens, const char* name, const char* caption,
                              bool enabled)
    {
        const std::intptr_t id = GetIdCounter().Next();
        switch (typeId)
        {
        case GadgetWindow::kScreenTypeId: return new GadgetScreen(id, name, 0.0f, 0.0f, 1.0f, 1.0f);
        // A window inside a screen is an ordinary child window, but one in the modals section
        // stands on its own and is therefore built as a screen.
        case GadgetWindow::kWindowTypeId:
            if (belowScreens)
                return new GadgetWindow(id, name, 0.0f, 0.0f, 1.0f, 1.0f);
            return new GadgetScreen(id, name, 0.0f, 0.0f, 1.0f, 1.0f);
        case GadgetButton::kTypeId: return new GadgetButton(id, name, 0.0f, 0.0f, 1.0f, 1.0f, caption, enabled);
        case GadgetLabel::kLabelTypeId: return new GadgetLabel(id, name, 0.0f, 0.0f, caption);
        case GadgetTextbox::kTypeId:
            return new GadgetTextbox(id, name, 0.0f, 0.0f, 1.0f, 1.0f, caption, "", kLauncherTextboxLength, false);
        case GadgetSwitch::kSwitchTypeId: return new GadgetSwitch(id, name, 0.0f, 0.0f, 1.0f, 1.0f, caption, enabled);
        case GadgetPictureBox::kTypeId: return new GadgetPictureBox(id, name, 0.0f, 0.0f, 1.0f, 1.0f, true);
        case GadgetProgress::kTypeId: return new GadgetProgress(id, name, 0.0f, 0.0f, 1.0f, 1.0f, true);
        default: return nullptr;
        }
    }

    // Takes all attributes of one gadget, hands the gadget to its owner, then sets it up. Null for
    // an unknown type, in which case nothing has been added to any list.
    Gadget* BuildLauncherGadget(LauncherState& state, Gadget* parent, DataReader& reader, bool belowScreens)
    {
        LayoutAttributeCursor cursor(reader);
        const std::uint8_t typeId = cursor.Byte("typeId");
        const std::string name = cursor.Text("textId");
        std::string caption = cursor.Text("text");
        if (caption == kLauncherEmptyCaption)
            caption.clear();
        const float x = cursor.Float("x");
        const float y = cursor.Float("y");
        const float width = cursor.Float("w");
        const float height = cursor.Float("h");
        // The flags are copied out at once. Afterwards the pointer serves only to tell a missing
        // attribute from a value of 0, so that a gadget without one keeps the alignment it was
        // built with.
        const DataValue* align = nullptr;
        std::uint8_t alignFlags = 0;
        if (state.layoutFormat >= 5 && (align = cursor.Take("align")) != nullptr)
            alignFlags = align->GetByte();
        const std::uint8_t anchor = state.layoutFormat >= 2 ? cursor.Byte("anchor") : 0;
        const bool hidden = cursor.Bool("hidden");
        const bool enabled = cursor.Bool("enabled");
        // Taken from the cursor and dropped: the launcher does not use it.
        cursor.Bool("focused");

        Gadget* gadget = NewLauncherGadget(typeId, belowScreens, name.c_str(), caption.c_str(), enabled);
        if (gadget == nullptr)
        {
            LauncherLog(__LINE__, "    > unknown gadget type of ", name.c_str());
            return nullptr;
        }
        GuiManager& gui = GuiManager::Instance();
        // Exactly one owner per gadget. Modals are tested before the parent, because the state's
        // list must own them while the GUI manager shows them. The cast to a window holds because
        // the reading loop puts nothing but screens and windows on its parent stack.
        if (typeId == GadgetWindow::kScreenTypeId)
            gui.AddScreen(gadget);
        else if (typeId == GadgetWindow::kWindowTypeId && !belowScreens)
        {
            state.ownedGadgets.emplace_back(gadget);
            gui.PushModal(gadget);
        }
        else if (parent != nullptr)
            static_cast<GadgetWindow*>(parent)->AddChild(gadget);
        else
        {
            LauncherLog(__LINE__, "    > gadget outside any screen: ", name.c_str());
            state.ownedGadgets.emplace_back(gadget);
        }

        if (align != nullptr)
            gadget->SetTextAlignment(alignFlags);
        // All states start with the default style; the state entries that follow in the file
        // replace it one state at a time.
        gadget->SetTextStyleAll(state.DefaultTextStyle());
        gadget->SetPosition(x, y);
        gadget->SetSize(width, height);
        gadget->SetHidden(hidden);
        gadget->SetEnabled(enabled);
        gadget->SetAnchor(anchor);
        // Position, size and anchor have to be in place before the margins and the rectangle are
        // worked out.
        gadget->UpdateAnchorMargins();
        gadget->UpdateRect();

        // Everything but screens and windows reports its pointer events to one listener shared by
        // all gadgets.
        if (typeId != GadgetWindow::kScreenTypeId && typeId != GadgetWindow::kWindowTypeId)
            gadget->PointerEvents().AddListener(&GadgetClickListener::Shared());

        // The untranslated caption is stored, even when empty, because it is the key for the next
        // language change. No return may come between this line and the one that adds the gadget:
        // the two lists are paired by index, and one extra entry would give every later gadget its
        // neighbour's text.
        state.captions.emplace_back(caption.c_str());
        const WString* translation = caption.empty() ? nullptr : TranslationBundles::Get().Find(caption.c_str());
        if (translation != nullptr)
            gadget->SetText(String(*translation).CStr());
        else
            gadget->SetText(caption.c_str());
        state.gadgets.push_back(gadget);
        return gadget;
    }

    // Takes away what the layout built so far: the screens take their
    // gadgets with them, the modals and the gadgets without a parent go with
    // the launcher's own list.
    void RefuseLauncherLayout(LauncherState& state)
    {
        char why[96];
        std::snprintf(why, sizeof(why), "    > [refused] windows nest deeper than %zu levels",
                      GuiManager::kMaxLayoutNesting);
        LauncherLog(__LINE__, why);
        // The GUI manager lets go first, while the modals it was given still exist; the list that
        // owns them is emptied after it. The plain pointers and their captions go last, so none is
        // left pointing at a deleted gadget. Textures, sprites and fonts stay.
        GuiManager::Instance().Clear();
        state.ownedGadgets.clear();
        state.gadgets.clear();
        state.captions.clear();
    }

    // Gives one visual state of the gadget its sprite, font, colours and alphas. The state's
    // number is not in the file; it is the count of state elements seen since the gadget, starting
    // at 0.
    void ReadGadgetStateEntry(LauncherState& state, Gadget* gadget, DataReader& reader, std::uint8_t visualState)
    {
        if (gadget == nullptr)
        {
            LauncherLog(__LINE__, "    > gadget state without a gadget");
            return;
        }
        LayoutAttributeCursor cursor(reader);
        const std::uint8_t alpha = cursor.Byte("alpha");
        const std::uint32_t color = cursor.U32("color");
        const std::uint8_t alphaFG = cursor.Byte("alphaFG");
        const std::uint32_t colorFG = cursor.U32("colorFG");
        const std::uint32_t sprite = cursor.U32("uv");
        // Files older than format 4 name no font and get the first one.
        const std::uint32_t font = state.layoutFormat >= 4 ? cursor.U32("font") : 0;
        const bool foreground = state.layoutFormat >= 3;
        // Checked before anything is applied, as the number indexes the gadget's per-state values.
        if (visualState >= Gadget::kStateCount)
        {
            LauncherLog(__LINE__, "    > more than five states for ", gadget->GetLabel().GetName());
            return;
        }
        if (sprite > state.sprites.size())
            LauncherLog(__LINE__, "    > sprite index out of range");
        // One-based, with 0 for no sprite: 3 means sprites[2]. With three sprites loaded, 4 is
        // logged and treated like 0.
        ApplyLayoutSprite(*gadget, visualState,
                          sprite != 0 && sprite <= state.sprites.size() ? state.sprites[sprite - 1].get() : nullptr);
        // Zero-based. When the index is out of range, or no font was loaded at all, the state
        // keeps the default style set when the gadget was built.
        if (font < state.fonts.size())
            gadget->SetTextStyle(visualState, state.fonts[font].get());
        else
            LauncherLog(__LINE__, "    > font index out of range");
        // The low 24 bits are the colour; the top byte is masked off because alpha comes as an
        // attribute of its own. Before format 3 text colour and text alpha are both set to 0.
        gadget->SetColor(visualState, color & 0xFFFFFFu);
        gadget->SetAlpha(visualState, alpha);
        gadget->SetTextColor(visualState, foreground ? colorFG & 0xFFFFFFu : 0);
        gadget->SetTextAlpha(visualState, foreground ? alphaFG : 0);
    }
}

std::unique_ptr<Text2D> NewLauncherTextStyle(const char* path)
{
    const std::size_t length = std::strlen(path);
    // The length test keeps the pointer from going before the start of a short path. The
    // comparison minds case, so ".BML" does not count as an engine font.
    const bool engineFont = length >= 4 && std::strcmp(path + length - 4, ".bml") == 0;
    return std::make_unique<Text2D>(path, engineFont ? 1 : 0);
}

// True means that a file opened, not that a size was found: the found flags tell that, one for
// each dimension. On failure the probe holds the text form's name.
bool ProbeLauncherLayout(const char* binaryName, const char* textName, LauncherLayoutProbe& probe)
{
    std::FILE* file = std::fopen(binaryName, "rb");
    probe.binary = file != nullptr;
    probe.fileName = binaryName;
    if (file == nullptr)
    {
        file = std::fopen(textName, "rb");
        probe.fileName = textName;
    }
    if (file == nullptr)
        return false;
    if (probe.binary)
    {
        std::uint8_t bytes[kLauncherProbeBytes];
        const std::size_t size = std::fread(bytes, 1, sizeof(bytes), file);
        ReadLauncherLayoutSizeBinary(bytes, size, probe);
    }
    else
    {
        char line[kLauncherProbeBytes] = {};
        // The size is looked for in the third line, so two are read over. A file with fewer lines
        // ends the loop early and leaves the size and its flags as they were. A line too long for
        // the buffer counts as more than one.
        bool third = true;
        for (int count = 0; count < 3 && third; ++count)
            third = std::fgets(line, sizeof(line), file) != nullptr;
        if (third)
            ReadLauncherLayoutSizeText(line, probe);
    }
    std::fclose(file);
    return true;
}

void ReadLauncherLayoutSizeBinary(const std::uint8_t* bytes, std::size_t size, LauncherLayoutProbe& probe)
{
    constexpr std::size_t kWidthOffset = 24;
    constexpr std::size_t kHeightOffset = 32;
    // Adding to the position instead of subtracting from the size keeps the test right for fewer
    // than four bytes, where the unsigned subtraction would wrap.
    for (std::size_t at = 0; at + 4 <= size; ++at)
    {
        if (std::memcmp(bytes + at, "FILE", 4) != 0)
            continue;
        // The values lie past the tag and may lie past the bytes read.
        if (at + kWidthOffset + 4 <= size)
        {
            probe.width = ByteOrder::LoadBigEndian<std::uint32_t>(bytes + at + kWidthOffset);
            probe.foundWidth = true;
        }
        if (at + kHeightOffset + 4 <= size)
        {
            probe.height = ByteOrder::LoadBigEndian<std::uint32_t>(bytes + at + kHeightOffset);
            probe.foundHeight = true;
        }
        // The first tag decides, even when its values are cut off.
        return;
    }
}

void ReadLauncherLayoutSizeText(const char* thirdLine, LauncherLayoutProbe& probe)
{
    probe.foundWidth = ReadLauncherProbeValue(thirdLine, "width=\"", probe.width);
    probe.foundHeight = ReadLauncherProbeValue(thirdLine, "height=\"", probe.height);
}

// An unreadable layout is a warning and leaves the state untouched. The name's ending alone picks
// the binary or the text reader.
void LoadLauncherUI(LauncherState& state)
{
    LauncherLog(__LINE__, "  > loading UI..");
    const bool binary = state.layoutFileName.size() >= 4 &&
                        state.layoutFileName.compare(state.layoutFileName.size() - 4, 4, ".lnb") == 0;
    const std::unique_ptr<DataReader> reader =
        OpenDataReader(Path::Normalized(String(state.layoutFileName.c_str())), binary ? PT_BML : PT_TML);
    if (!reader)
    {
        LauncherWarn(__LINE__, "    > [failed] the layout cannot be read: ", state.layoutFileName.c_str());
        return;
    }
    const bool read = ReadLauncherLayout(*reader, state);
    reader->Close();
    // A refused layout has already logged its reason.
    if (read)
        LauncherLog(__LINE__, "    > [done]");
}

// The loop's state lives in these locals: the handler, the stack of open screens and windows, and
// the last gadget with its state counter. Texture and sprite attributes are handled one by one.
// For fonts, gadgets and gadget states the first attribute reads the whole element and resets the
// handler, so that any attribute still delivered does not build a second one. An element without
// attributes makes nothing.
bool ReadLauncherLayout(DataReader& reader, LauncherState& state)
{
    LauncherLayoutHandler handler = LauncherLayoutHandler::kNone;
    std::vector<Gadget*> parents;
    int lastDepth = 0;
    bool belowScreens = false;
    Gadget* lastGadget = nullptr;
    std::uint8_t visualState = kLauncherNoState;
    while (reader.Next())
    {
        // The format becomes known at the document node, so a file of format 7 stops at the node
        // after it, before any element is built. The message box has then told the user, and the
        // result is not a refusal.
        if (state.layoutFormat > kLauncherLayoutNewestFormat)
        {
            ShowLauncherMessage("TolvLauncher", "Never file format detected!\nGet latest version of TolvLauncher");
            return true;
        }
        const std::uint32_t node = reader.GetNodeType();
        if (node == DataPullNode::kDocument)
        {
            if (const DataDocumentInfo* info = reader.GetDocumentInfo())
                state.layoutFormat = info->format;
        }
        else if (node == DataPullNode::kElement)
        {
            // Cleared first, so that attributes of an element not named below are ignored instead
            // of going to the previous handler.
            handler = LauncherLayoutHandler::kNone;
            const String& name = reader.GetName()->GetName();
            if (DataNameIs(name, "TEXTURE"))
                handler = LauncherLayoutHandler::kTexture;
            else if (DataNameIs(name, "UV"))
                handler = LauncherLayoutHandler::kSprite;
            else if (DataNameIs(name, "FONT"))
                handler = LauncherLayoutHandler::kFont;
            else if (DataNameIs(name, "GADGETSTATE"))
            {
                handler = LauncherLayoutHandler::kGadgetState;
                // The first state after a gadget wraps from 255 to 0, the second becomes 1, and so
                // on.
                ++visualState;
            }
            else if (DataNameIs(name, "SCREENS") || DataNameIs(name, "MODALS"))
            {
                // The section decides what a window becomes. The parents are dropped so that the
                // first modal is not hung below the last screen, and the depth of 1 keeps that
                // first gadget from popping anything.
                belowScreens = DataNameIs(name, "SCREENS");
                lastDepth = 1;
                parents.clear();
            }
            else if (DataNameIs(name, "GADGET"))
            {
                handler = LauncherLayoutHandler::kGadget;
                visualState = kLauncherNoState;
                const int depth = reader.GetDepth();
                // One parent is popped for each level climbed. After a gadget at depth 4, one at
                // depth 3 pops one and one at depth 2 pops two; going deeper or staying level pops
                // none.
                if (depth >= 2)
                    for (int level = depth; level < lastDepth && !parents.empty(); ++level)
                        parents.pop_back();
                lastDepth = depth;
            }
        }
        else if (node == DataPullNode::kAttribute)
        {
            switch (handler)
            {
            case LauncherLayoutHandler::kTexture: ReadTextureEntry(state, reader); break;
            case LauncherLayoutHandler::kSprite: ReadUVEntry(state, reader); break;
            case LauncherLayoutHandler::kFont:
                ReadFontEntry(state, reader);
                handler = LauncherLayoutHandler::kNone;
                break;
            case LauncherLayoutHandler::kGadget:
                // An unknown type sets this to null, so the states that follow are logged and
                // skipped rather than applied to the gadget before it.
                lastGadget = BuildLauncherGadget(state, parents.empty() ? nullptr : parents.back(), reader,
                                                 belowScreens);
                handler = LauncherLayoutHandler::kNone;
                // Asks the built gadget, not the number in the file, since a window of the modals
                // section is built as a screen. A screen starts a new stack.
                if (lastGadget != nullptr && lastGadget->GetTypeId() == GadgetWindow::kScreenTypeId)
                {
                    parents.clear();
                    parents.push_back(lastGadget);
                }
                else if (lastGadget != nullptr && lastGadget->GetTypeId() == GadgetWindow::kWindowTypeId)
                {
                    // The bottom screen counts towards the limit. The window that goes over it is
                    // already attached to its parent by now, so the whole layout is taken down and
                    // the loop left at once, before the pointers held here are used again.
                    if (parents.size() >= GuiManager::kMaxLayoutNesting)
                    {
                        RefuseLauncherLayout(state);
                        return false;
                    }
                    parents.push_back(lastGadget);
                }
                break;
            case LauncherLayoutHandler::kGadgetState:
                ReadGadgetStateEntry(state, lastGadget, reader, visualState);
                handler = LauncherLayoutHandler::kNone;
                break;
            case LauncherLayoutHandler::kNone: break;
            }
        }
    }
    return true;
}
