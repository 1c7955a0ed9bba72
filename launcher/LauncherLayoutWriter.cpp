/*
 * Turns launcher layout records into element and attribute calls on a DataWriter. The writer is
 * kept by reference, so it must outlive this object. Begin starts the document, records follow in
 * the order the caller sends them, and Finish closes it. Textures, sprites, fonts and states are
 * complete elements, while sections and gadgets stay open until the matching End call. The format
 * number goes into the header and also decides which attributes are written.
 */
#include "launcher/LauncherLayoutWriter.h"

#include "core/DataWriter.h"

LauncherLayoutWriter::LauncherLayoutWriter(DataWriter& writer, std::uint32_t format)
    : writer_(writer), format_(format)
{
}

bool LauncherLayoutWriter::Begin(std::uint32_t width, std::uint32_t height)
{
    // A result of 0 means that no document was started, so the size element is left out and the
    // caller gets false.
    if (writer_.BeginDocument("LNCH", 1, "TolvLauncher", "", 1, format_, 0) == 0)
        return false;
    writer_.BeginElement("WINDOW");
    writer_.PushDepth();
    writer_.WriteU32("width", width);
    writer_.WriteU32("height", height);
    writer_.EndElement();
    return true;
}

void LauncherLayoutWriter::Texture(const char* path)
{
    writer_.BeginElement("TEXTURE");
    writer_.PushDepth();
    writer_.WriteString("path", path);
    writer_.EndElement();
}

void LauncherLayoutWriter::Sprite(const char* name, std::uint32_t texture, float fromX, float fromY, float toX,
                                  float toY)
{
    writer_.BeginElement("UV");
    writer_.PushDepth();
    writer_.WriteString("name", name);
    writer_.WriteU32("texture", texture);
    writer_.WriteFloat("fromX", fromX);
    writer_.WriteFloat("fromY", fromY);
    writer_.WriteFloat("toX", toX);
    writer_.WriteFloat("toY", toY);
    writer_.EndElement();
}

void LauncherLayoutWriter::Font(const char* name, const char* path, float size, bool shadow, bool outline,
                                std::uint32_t styleBits)
{
    writer_.BeginElement("FONT");
    writer_.PushDepth();
    writer_.WriteString("name", name);
    writer_.WriteString("path", path);
    writer_.WriteFloat("size", size);
    // Below format 6 a font has only its name, path and size; the other three arguments are then
    // ignored.
    if (format_ >= 6)
    {
        writer_.WriteBool("shadow", shadow);
        writer_.WriteBool("outline", outline);
        writer_.WriteU32("style", styleBits);
    }
    writer_.EndElement();
}

void LauncherLayoutWriter::BeginSection(const char* name)
{
    // Left open on purpose: gadgets written before EndSection land inside this element.
    writer_.BeginElement(name);
    writer_.PushDepth();
}

void LauncherLayoutWriter::EndSection()
{
    writer_.EndElement();
}

void LauncherLayoutWriter::BeginGadget(const GadgetRecord& gadget)
{
    writer_.BeginElement("GADGET");
    writer_.PushDepth();
    writer_.WriteByte("typeId", gadget.typeId);
    writer_.WriteString("textId", gadget.name);
    // Only null becomes the marker; an empty string is written as it is.
    writer_.WriteString("text", gadget.text != nullptr ? gadget.text : "@@empty@@");
    writer_.WriteFloat("x", gadget.x);
    writer_.WriteFloat("y", gadget.y);
    writer_.WriteFloat("w", gadget.width);
    writer_.WriteFloat("h", gadget.height);
    // Format 1 carries neither attribute, formats 2 to 4 carry only the anchor, and 5 and up carry
    // both, align first.
    if (format_ >= 5)
        writer_.WriteByte("align", gadget.align);
    if (format_ >= 2)
        writer_.WriteByte("anchor", gadget.anchor);
    writer_.WriteBool("hidden", gadget.hidden);
    writer_.WriteBool("enabled", gadget.enabled);
    // The element stays open here, so states and child gadgets can follow until EndGadget.
    writer_.WriteBool("focused", gadget.focused);
}

void LauncherLayoutWriter::State(const StateRecord& state)
{
    writer_.BeginElement("GADGETSTATE");
    writer_.PushDepth();
    writer_.WriteByte("alpha", state.alpha);
    writer_.WriteU32("color", state.color);
    writer_.WriteByte("alphaFG", state.alphaFG);
    writer_.WriteU32("colorFG", state.colorFG);
    writer_.WriteU32("uv", state.uv);
    writer_.WriteU32("font", state.font);
    writer_.EndElement();
}

void LauncherLayoutWriter::EndGadget()
{
    writer_.EndElement();
}

bool LauncherLayoutWriter::Finish()
{
    // Any result of Close other than 0 counts as success.
    return writer_.Close(false) != 0;
}
