#include "launcher/LauncherSampleLayout.h"

#include "launcher/LauncherLayoutWriter.h"

#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <fstream>
#include <memory>

namespace
{
    using GadgetRecord = LauncherLayoutWriter::GadgetRecord;
    using StateRecord = LauncherLayoutWriter::StateRecord;

    GadgetRecord SampleGadget(std::uint8_t typeId, const char* name, const char* text, float x, float y, float width,
                              float height)
    {
        GadgetRecord record;
        record.typeId = typeId;
        record.name = name;
        record.text = text;
        record.x = x;
        record.y = y;
        record.width = width;
        record.height = height;
        return record;
    }

    void SampleStates(LauncherLayoutWriter& layout, std::uint32_t color, std::uint32_t uv)
    {
        StateRecord normal;
        normal.color = color;
        normal.uv = uv;
        layout.State(normal);
        StateRecord over = normal;
        over.color = 0xFFFFFF;
        layout.State(over);
    }
}

void LauncherSampleLayout::Write(LauncherLayoutWriter& layout, std::uint32_t format)
{
    layout.Begin(800, 600);
    layout.Texture("Textures/panel.png");
    layout.Texture("Textures/logo.png");
    layout.Sprite("panel", 0, 0.0f, 0.0f, 1.0f, 1.0f);
    layout.Sprite("logo", 1, 0.0f, 0.0f, 1.0f, 1.0f);
    if (format >= 6)
        layout.Font("title", "Fonts/default.bml", 16.0f, true, false, 1);
    layout.BeginSection("SCREENS");
    layout.BeginGadget(SampleGadget(1, "main", nullptr, 0.0f, 0.0f, 1.0f, 0.75f));
    SampleStates(layout, 0x402010, 0);
    layout.BeginGadget(SampleGadget(2, "panel", nullptr, 0.1f, 0.1f, 0.8f, 0.55f));
    SampleStates(layout, 0x806040, 1);
    GadgetRecord title = SampleGadget(4, "title", "launcher.title", 0.05f, 0.03f, 0.5f, 0.06f);
    layout.BeginGadget(title);
    StateRecord titleState;
    titleState.colorFG = 0xFFFFFF;
    titleState.font = format >= 6 ? 1 : 0;
    layout.State(titleState);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(3, "play", "launcher.play", 0.05f, 0.15f, 0.3f, 0.08f));
    SampleStates(layout, 0x208020, 0);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(6, "sound", "launcher.sound", 0.05f, 0.26f, 0.3f, 0.08f));
    SampleStates(layout, 0x202080, 0);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(5, "name", "@@empty@@", 0.4f, 0.15f, 0.3f, 0.08f));
    SampleStates(layout, 0x303030, 0);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(7, "logo", nullptr, 0.45f, 0.28f, 0.2f, 0.12f));
    SampleStates(layout, 0xFFFFFF, 2);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(3, "english", "launcher.english", 0.05f, 0.36f, 0.14f, 0.06f));
    SampleStates(layout, 0x404040, 0);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(3, "german", "launcher.german", 0.21f, 0.36f, 0.14f, 0.06f));
    SampleStates(layout, 0x404040, 0);
    layout.EndGadget();
    layout.BeginGadget(SampleGadget(8, "progress", nullptr, 0.05f, 0.45f, 0.7f, 0.04f));
    SampleStates(layout, 0x20C0C0, 0);
    layout.EndGadget();
    layout.EndGadget();
    layout.EndGadget();
    layout.EndSection();
}

bool LauncherSampleLayout::WriteFile(const std::string& path, bool binary, std::uint32_t format)
{
    MemoryStream bytes;
    bytes.Open(nullptr, 0, OpenMode::kWrite);
    std::unique_ptr<DataCodec> codec;
    if (binary)
        codec = std::make_unique<BinaryDataCodec>();
    else
        codec = std::make_unique<XmlDataCodec>();
    DataWriter writer(&bytes, std::move(codec));
    LauncherLayoutWriter layout(writer, format);
    Write(layout, format);
    if (!layout.Finish())
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.Size()));
    return static_cast<bool>(out);
}
