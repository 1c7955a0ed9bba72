/*
 * Turns calls into elements of a layout document through a DataWriter. The first element opens a
 * LAYOUT root, and later ones go inside it: an element is begun, given its attributes and ended,
 * except that a gadget stays open until EndGadget. Close ends the root and finishes the document,
 * so it has to run, directly or through the destructor, before the file is read back.
 */
#pragma once

#include "core/DataWriter.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <cstdint>
#include <memory>

// Writes a GUI layout document element by element, in either document
// form. Gadgets nest: Gadget opens an element that EndGadget closes, so
// its states and children go in between.
class GuiLayoutFile
{
public:
    GuiLayoutFile(const char* path, std::int32_t format) : writer_(OpenDataWriter(String(path), format))
    {
        // Without a writer no header is written and IsOpen answers false; the element methods need
        // it to be true.
        if (writer_)
            writer_->BeginDocument("GLAY", 5, "test", "test", 1, 1, 42);
    }
    ~GuiLayoutFile() { Close(); }
    GuiLayoutFile(const GuiLayoutFile&) = delete;
    GuiLayoutFile& operator=(const GuiLayoutFile&) = delete;

    bool IsOpen() const { return writer_ != nullptr; }

    void Texture(const char* path)
    {
        Begin("TEXTURE");
        writer_->WriteString("path", path);
        writer_->EndElement();
    }
    // A sprite cut from texture; without a name its attributes come first.
    void Sprite(const char* name, std::uint32_t texture, float fromX, float fromY, float toX, float toY)
    {
        Begin("UV");
        if (name != nullptr)
            writer_->WriteString("name", name);
        writer_->WriteU32("texture", texture);
        writer_->WriteFloat("fromX", fromX);
        writer_->WriteFloat("fromY", fromY);
        writer_->WriteFloat("toX", toX);
        writer_->WriteFloat("toY", toY);
        writer_->EndElement();
    }
    // "SCREENS" or "MODALS"; the gadgets after it belong to it.
    void Section(const char* name)
    {
        // Ended at once, so the gadgets that follow are its siblings under LAYOUT and not its
        // children.
        Begin(name);
        writer_->EndElement();
    }
    void Gadget(std::uint8_t typeId, const char* textId, const char* text, float x, float y, float w, float h,
                bool hidden = false, bool enabled = true)
    {
        Begin("GADGET");
        writer_->WriteByte("typeId", typeId);
        writer_->WriteString("textId", textId);
        writer_->WriteString("text", text);
        writer_->WriteFloat("x", x);
        writer_->WriteFloat("y", y);
        writer_->WriteFloat("w", w);
        writer_->WriteFloat("h", h);
        writer_->WriteBool("hidden", hidden);
        writer_->WriteBool("enabled", enabled);
        writer_->WriteBool("focused", false);
    }
    void EndGadget() { writer_->EndElement(); }
    void State(std::uint8_t alpha, std::uint32_t color, std::uint32_t sprite)
    {
        Begin("GADGETSTATE");
        writer_->WriteByte("alpha", alpha);
        writer_->WriteU32("color", color);
        writer_->WriteU32("uv", sprite);
        writer_->EndElement();
    }

    void Close()
    {
        if (!writer_)
            return;
        // This ends LAYOUT alone, so each Gadget must have had its EndGadget by now. If no element
        // was written, there is no root to end.
        if (rootOpen_)
            writer_->EndElement();
        writer_->Close(true);
        // With the writer gone, a second Close, such as the destructor's after an explicit one,
        // does nothing.
        writer_.reset();
    }

private:
    void Begin(const char* name)
    {
        // Opened on the first element, not in the constructor, so a layout without elements has no
        // LAYOUT either.
        if (!rootOpen_)
        {
            writer_->BeginElement("LAYOUT");
            writer_->PushDepth();
            rootOpen_ = true;
        }
        writer_->BeginElement(name);
        writer_->PushDepth();
    }

    std::unique_ptr<DataWriter> writer_;
    bool rootOpen_ = false;
};
