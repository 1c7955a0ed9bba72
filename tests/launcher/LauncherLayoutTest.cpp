/*
 * Writes launcher layouts into memory and reads them back to check what the reader builds from
 * them. A test describes its layout as calls on LauncherLayoutWriter; LayoutDocument encodes them
 * as binary or XML, and Read passes the bytes to ReadLauncherLayout, which fills the state's lists
 * and registers screens and modals with the GuiManager. The parameterized tests run in both forms
 * and expect the same result from each. A test that reads several layouts clears the manager and
 * releases the state in between. The probe tests look only for the window size and need no state
 * or GUI.
 */
#include "launcher/GadgetProgress.h"
#include "launcher/LauncherLayout.h"
#include "launcher/LauncherLayoutWriter.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "script/TranslationBundles.h"
#include "support/LayerRenderer.h"
#include "ui/GadgetWindow.h"
#include "ui/Quad2D.h"
#include "ui/GuiManager.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using LayoutBody = std::function<void(LauncherLayoutWriter&)>;
    using GadgetRecord = LauncherLayoutWriter::GadgetRecord;
    using StateRecord = LauncherLayoutWriter::StateRecord;

    // Any form other than PT_TML gets the binary codec. Each call makes a new one, because the
    // reader or writer it goes to takes ownership.
    std::unique_ptr<DataCodec> LayoutCodec(std::int32_t form)
    {
        if (form == PT_TML)
            return std::make_unique<XmlDataCodec>();
        return std::make_unique<BinaryDataCodec>();
    }

    // The elements are written as elementFormat has them (0: the document's
    // format), so a file can hold fewer attributes than its format says.
    std::string LayoutDocument(std::int32_t form, std::uint32_t format, const LayoutBody& body,
                               std::uint32_t elementFormat = 0)
    {
        MemoryStream out;
        out.Open(nullptr, 0, OpenMode::kWrite);
        DataWriter writer(&out, LayoutCodec(form));
        // A temporary writer puts out the header with the declared format, and a second one on the
        // same DataWriter continues with the elements. With format 6 and elementFormat 1 the
        // document announces 6, while its gadgets hold only what format 1 writes.
        EXPECT_TRUE(LauncherLayoutWriter(writer, format).Begin(800, 600));
        LauncherLayoutWriter layout(writer, elementFormat != 0 ? elementFormat : format);
        body(layout);
        EXPECT_TRUE(layout.Finish());
        // Copied with an explicit size, since binary output can contain zero bytes and the
        // stream's buffer goes away with the stream.
        return std::string(static_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.Size()));
    }

    // Sets a small fixed size and leaves the other fields at the record's defaults; a test changes
    // just the ones it is about.
    GadgetRecord LayoutGadget(std::uint8_t typeId, const char* name, float x = 0.0f, float y = 0.0f)
    {
        GadgetRecord record;
        record.typeId = typeId;
        record.name = name;
        record.x = x;
        record.y = y;
        record.width = 0.2f;
        record.height = 0.1f;
        return record;
    }

    // The GUI, a canvas for the textures and the launcher's lists on a
    // Direct3D 11 stand-in; log lines and message boxes are collected.
    class LauncherLayoutTest : public LayerRenderer, public ::testing::WithParamInterface<std::int32_t>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(Start(DAL_DEVICE_DX11));
            // Both sinks capture this fixture, so TearDown has to unset them before it is
            // destroyed.
            SetLauncherLogSink([this](const std::string& line) { log_.push_back(line); });
            SetLauncherMessageSink([this](const char* caption, const char* message) {
                messages_.push_back(std::string(caption) + "|" + message);
            });
        }
        void TearDown() override
        {
            // The manager refers to the gadgets of the layout, so it is emptied before the state
            // releases them.
            GuiManager::Instance().Clear();
            state_.ReleaseLayout();
            GuiManager::DeleteInstance();
            TranslationBundles::Get().Clear();
            SetLauncherLogSink(nullptr);
            SetLauncherMessageSink(nullptr);
        }

        // Whether the reader took the layout.
        bool Read(std::int32_t form, std::uint32_t format, const LayoutBody& body, std::uint32_t elementFormat = 0)
        {
            // Held in a local so that the memory given to the stream stays valid until the reader
            // is done.
            const std::string bytes = LayoutDocument(form, format, body, elementFormat);
            MemoryStream in;
            in.Open(bytes.data(), bytes.size(), OpenMode::kRead);
            DataReader reader(&in, LayoutCodec(form));
            EXPECT_TRUE(reader.IsOpen());
            return ReadLauncherLayout(reader, state_);
        }

        // Returns the first gadget with the name, or null. Tests that look gadgets up this way
        // give each a different name within one layout.
        Gadget* Named(const char* name) const
        {
            for (Gadget* gadget : state_.gadgets)
                if (std::string(gadget->GetLabel().GetName()) == name)
                    return gadget;
            return nullptr;
        }

        bool Logged(const char* part) const
        {
            for (const std::string& line : log_)
                if (line.find(part) != std::string::npos)
                    return true;
            return false;
        }

        // Belongs to the fixture and is not the process-wide state, so each test starts with the
        // lists of a new LauncherState.
        LauncherState state_;
        std::vector<std::string> log_;
        std::vector<std::string> messages_;
    };
}

TEST_P(LauncherLayoutTest, BuildsTheTreeWithParentsSpritesAndCaptions)
{
    TranslationBundles::Get().AddBundle(String("bundle"));
    Read(GetParam(), 6, [](LauncherLayoutWriter& layout) {
        layout.Texture("Textures/first.png");
        layout.Texture("Textures/second.png");
        layout.Sprite("back", 1, 0.25f, 0.5f, 0.75f, 1.0f);
        layout.BeginSection("SCREENS");
        // The order of Begin and End calls makes the tree: main holds outer, outer holds inner,
        // inner holds deep. After three ends only main is still open, so shallow, picture and bar
        // become its children.
        layout.BeginGadget(LayoutGadget(1, "main"));
        layout.BeginGadget(LayoutGadget(2, "outer"));
        layout.BeginGadget(LayoutGadget(2, "inner"));
        GadgetRecord deep = LayoutGadget(3, "deep");
        deep.text = "start";
        layout.BeginGadget(deep);
        StateRecord state;
        state.uv = 1;
        state.color = 0x123456;
        state.alpha = 0x80;
        layout.State(state);
        layout.EndGadget();
        layout.EndGadget();
        layout.EndGadget();
        GadgetRecord shallow = LayoutGadget(4, "shallow");
        shallow.text = "untranslated";
        layout.BeginGadget(shallow);
        layout.EndGadget();
        layout.BeginGadget(LayoutGadget(7, "picture"));
        layout.EndGadget();
        layout.BeginGadget(LayoutGadget(8, "bar"));
        layout.EndGadget();
        layout.EndGadget();
        layout.EndSection();
        layout.BeginSection("MODALS");
        layout.BeginGadget(LayoutGadget(2, "modal"));
        layout.BeginGadget(LayoutGadget(3, "ok"));
        layout.EndGadget();
        layout.EndGadget();
        layout.EndSection();
    });

    // Seven gadgets under SCREENS, main included, and two under MODALS. The modal is not counted
    // as a screen in the next check.
    ASSERT_EQ(state_.gadgets.size(), 9u);
    ASSERT_EQ(GuiManager::Instance().GetScreenCount(), 1);
    Gadget* main = GuiManager::Instance().GetScreen(0);
    EXPECT_EQ(main, Named("main"));
    EXPECT_EQ(Named("outer")->GetParent(), main);
    EXPECT_EQ(Named("inner")->GetParent(), Named("outer"));
    EXPECT_EQ(Named("deep")->GetParent(), Named("inner"));
    // A shallower gadget after the deep one belongs to the screen again.
    EXPECT_EQ(Named("shallow")->GetParent(), main);
    EXPECT_STREQ(Named("picture")->GetClassName(), "GadgetPictureBox");
    EXPECT_EQ(Named("picture")->GetParent(), main);
    // The layout gives no progress, so the bar keeps the half it is constructed with. The cast
    // relies on type 8 being built as a GadgetProgress.
    EXPECT_FLOAT_EQ(static_cast<GadgetProgress*>(Named("bar"))->GetProgress(), 0.5f);
    EXPECT_EQ(GuiManager::Instance().GetTopModal(), Named("modal"));
    EXPECT_EQ(Named("ok")->GetParent(), Named("modal"));

    // UV "texture" 1 is the second TEXTURE; GADGETSTATE "uv" 1 the first sprite.
    ASSERT_EQ(state_.textures.size(), 2u);
    ASSERT_EQ(state_.sprites.size(), 1u);
    EXPECT_EQ(state_.sprites[0]->GetTexture(0).Get(), state_.textures[1].Get());
    Gadget* deep = Named("deep");
    // The state's index leads to the sprite and the sprite's to the texture, so the gadget ends up
    // with the second texture and the sprite's lower corner, 0.25 and 0.5.
    EXPECT_EQ(deep->GetTexture(0).Get(), state_.textures[1].Get());
    float u = 0.0f;
    float v = 0.0f;
    deep->GetUVMin(0, u, v);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_EQ(deep->GetColor(0), 0x123456u);
    EXPECT_EQ(deep->GetAlpha(0), 0x80u);

    // Captions: empty marker, untranslated key, and the kept originals.
    EXPECT_STREQ(Named("main")->GetText(), "");
    EXPECT_STREQ(Named("deep")->GetText(), "start");
    EXPECT_STREQ(Named("shallow")->GetText(), "untranslated");
    ASSERT_EQ(state_.captions.size(), state_.gadgets.size());
    // Captions follow the order in which gadgets are begun: main 0, outer 1, inner 2, deep 3.
    EXPECT_STREQ(state_.captions[3].CStr(), "start");
    EXPECT_TRUE(state_.captions[0].IsEmpty());
}

TEST_P(LauncherLayoutTest, CaptionsThatAreTranslationKeysShowTheirTranslation)
{
    TranslationBundles::Get().AddBundle(String("bundle"));
    MemoryStream out;
    out.Open(nullptr, 0, OpenMode::kWrite);
    {
        // The inner block ends the writer's life before the stream's bytes are taken. This
        // document is XML in both runs; only the layout's form follows the test parameter.
        DataWriter writer(&out, std::make_unique<XmlDataCodec>());
        writer.BeginDocument("LANG", 1, "", "", 1, 1, 0);
        writer.BeginElement("T");
        writer.PushDepth();
        writer.WriteString("key", "start");
        // The escaped bytes are a single UTF-8 character. The bundle holds wide text, so the
        // caption matches below only when the conversion there and back keeps that character.
        writer.WriteString("value", "Los geht\xE2\x80\x99s");
        writer.EndElement();
        writer.Close(false);
    }
    const std::string bytes(static_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.Size()));
    auto in = std::make_unique<MemoryStream>();
    in->Open(bytes.data(), bytes.size(), OpenMode::kRead);
    ASSERT_TRUE(TranslationBundles::Get().Load(String("bundle"), String("t.lan"), std::move(in), PT_TML));

    Read(GetParam(), 6, [](LauncherLayoutWriter& layout) {
        layout.BeginSection("SCREENS");
        layout.BeginGadget(LayoutGadget(1, "main"));
        GadgetRecord button = LayoutGadget(3, "go");
        button.text = "start";
        layout.BeginGadget(button);
        layout.EndGadget();
        layout.EndGadget();
        layout.EndSection();
    });
    ASSERT_NE(Named("go"), nullptr);
    EXPECT_STREQ(Named("go")->GetText(), "Los geht\xE2\x80\x99s");
    // The state keeps the key, not the translated text, so that a later language change can look
    // it up again. Index 1 is the button, after main.
    EXPECT_STREQ(state_.captions[1].CStr(), "start");
}

TEST_P(LauncherLayoutTest, OlderFormatsLackTheirLaterAttributes)
{
    // The same button is written each time, with anchor 4 and a green text colour; the format
    // decides what arrives. Format 1 has neither, so both read as 0, while the formats from 3 on
    // bring both through.
    const struct
    {
        std::uint32_t format;
        std::uint32_t anchor;
        std::uint32_t textColor;
        Text2D* font;
    } cases[] = {{1, 0, 0, nullptr}, {3, 4, 0x00FF00, nullptr}, {4, 4, 0x00FF00, nullptr}, {6, 4, 0x00FF00, nullptr}};
    for (const auto& c : cases)
    {
        Read(GetParam(), c.format, [](LauncherLayoutWriter& layout) {
            layout.BeginSection("SCREENS");
            layout.BeginGadget(LayoutGadget(1, "main"));
            GadgetRecord button = LayoutGadget(3, "button");
            button.align = 1;
            button.anchor = 4;
            button.hidden = true;
            layout.BeginGadget(button);
            StateRecord state;
            state.colorFG = 0x00FF00;
            layout.State(state);
            layout.EndGadget();
            layout.EndGadget();
            layout.EndSection();
        });
        Gadget* button = Named("button");
        ASSERT_NE(button, nullptr) << c.format;
        // Buttons centre their text unless the file says otherwise.
        EXPECT_EQ(button->GetTextAlignment(), c.format >= 5 ? 1u : Gadget::kAlignCentreX | Gadget::kAlignCentreY)
            << c.format;
        EXPECT_EQ(button->GetAnchor(), c.anchor) << c.format;
        EXPECT_TRUE(button->IsHidden()) << c.format;
        EXPECT_EQ(button->GetTextColor(0), c.textColor) << c.format;
        // Without this, Named would find the button of the case before, as it returns the first
        // match in the list.
        GuiManager::Instance().Clear();
        state_.ReleaseLayout();
    }
}

TEST_P(LauncherLayoutTest, ANewerFormatIsRefusedOnceWithNothingBuilt)
{
    Read(GetParam(), 7, [](LauncherLayoutWriter& layout) {
        // The texture stands ahead of the sections, so the empty texture list below shows that the
        // refusal comes before any element is taken.
        layout.Texture("Textures/first.png");
        layout.BeginSection("SCREENS");
        layout.BeginGadget(LayoutGadget(1, "main"));
        layout.EndGadget();
        layout.EndSection();
    });
    // One message for the whole document, however many elements follow the header.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "TolvLauncher|Never file format detected!\nGet latest version of TolvLauncher");
    EXPECT_TRUE(state_.gadgets.empty());
    EXPECT_TRUE(state_.textures.empty());
    EXPECT_EQ(GuiManager::Instance().GetScreenCount(), 0);
}

TEST_P(LauncherLayoutTest, IndicesAndTypesFromTheFileAreCheckedAndLogged)
{
    Read(GetParam(), 6, [](LauncherLayoutWriter& layout) {
        // Written before any gadget is open, so the reader has nothing to give this state to.
        StateRecord early;
        early.color = 0xABCDEF;
        layout.State(early);
        // No texture is listed in this layout, so index 5 cannot refer to one.
        layout.Sprite("bad", 5, 0.0f, 0.0f, 1.0f, 1.0f);
        layout.BeginSection("SCREENS");
        layout.BeginGadget(LayoutGadget(1, "main"));
        layout.BeginGadget(LayoutGadget(42, "unknown"));
        layout.EndGadget();
        layout.BeginGadget(LayoutGadget(3, "button"));
        StateRecord outOfRange;
        outOfRange.uv = 9;
        outOfRange.font = 9;
        // Five states fit a gadget. The first five reach the checks of sprite and font index, and
        // the two after them cause the line about too many states.
        for (int state = 0; state < 7; ++state)
            layout.State(outOfRange);
        layout.EndGadget();
        layout.EndGadget();
        layout.EndSection();
    });
    // Only main and the button remain: the gadget of type 42 is skipped, and the reader goes on
    // with the one after it.
    ASSERT_EQ(state_.gadgets.size(), 2u);
    EXPECT_NE(Named("button"), nullptr);
    EXPECT_TRUE(Logged("gadget state without a gadget"));
    EXPECT_TRUE(Logged("unknown gadget type of unknown"));
    EXPECT_TRUE(Logged("sprite texture index out of range"));
    EXPECT_TRUE(Logged("sprite index out of range"));
    EXPECT_TRUE(Logged("font index out of range"));
    EXPECT_TRUE(Logged("more than five states for button"));
    // An index out of range is logged and leaves the slot without a texture; the gadget itself is
    // kept.
    EXPECT_EQ(Named("button")->GetTexture(0).Get(), nullptr);
}

// Elements of an older format under a newer header hold fewer attributes
// than the reader takes: it reads the missing ones as defaults, and the
// element after each (a gadget's state, the next gadget or font) is still
// read.
TEST_P(LauncherLayoutTest, AnElementWithFewerAttributesLeavesTheNextOneAlone)
{
    // Taken as a baseline, so the check counts only the fonts this layout adds and does not assume
    // an empty list.
    const std::size_t fontsBefore = state_.fonts.size();
    ASSERT_TRUE(Read(GetParam(), 6, [](LauncherLayoutWriter& layout) {
        layout.Font("first", "Fonts/a.bml", 12.0f, false, false, 0);
        layout.Font("second", "Fonts/b.bml", 14.0f, false, false, 0);
        layout.BeginSection("SCREENS");
        layout.BeginGadget(LayoutGadget(1, "main"));
        layout.BeginGadget(LayoutGadget(3, "short"));
        StateRecord state;
        state.color = 0x123456;
        layout.State(state);
        layout.EndGadget();
        layout.BeginGadget(LayoutGadget(4, "next"));
        layout.EndGadget();
        layout.EndGadget();
        layout.EndSection();
    }, 1));
    EXPECT_EQ(state_.fonts.size(), fontsBefore + 2);
    ASSERT_EQ(state_.gadgets.size(), 3u);
    ASSERT_NE(Named("short"), nullptr);
    // The colour stands right after the shortened gadget element, so it would come out wrong if
    // the reader had taken its missing attributes from the bytes that follow.
    EXPECT_EQ(Named("short")->GetColor(0), 0x123456u);
    ASSERT_NE(Named("next"), nullptr);
    EXPECT_EQ(Named("next")->GetParent(), Named("main"));
}

// Window gadgets at one depth each nest in the one before; past the limit
// the layout is refused and nothing it built is left.
TEST_P(LauncherLayoutTest, WindowsNestedPastTheLimitRefuseTheLayout)
{
    // Returns a layout of main and count windows. Each window is ended before the next begins, so
    // the file itself has no deep nesting; the chain comes from how the reader parents windows.
    const auto windows = [](std::size_t count) {
        return [count](LauncherLayoutWriter& layout) {
            layout.BeginSection("SCREENS");
            layout.BeginGadget(LayoutGadget(1, "main"));
            layout.EndGadget();
            for (std::size_t i = 0; i < count; ++i)
            {
                layout.BeginGadget(LayoutGadget(2, "window"));
                layout.EndGadget();
            }
            layout.EndSection();
        };
    };
    // The longest chain allowed: main takes one level, so one window fewer than the limit fills
    // it. With the limit of 256 that is 255 windows.
    ASSERT_TRUE(Read(GetParam(), 6, windows(GuiManager::kMaxLayoutNesting - 1)));
    const Gadget* deepest = state_.gadgets.back();
    std::size_t levels = 0;
    // Walks from the last window up to the screen and counts both ends. The windows share one
    // name, so the deepest is taken from the end of the list and not through Named.
    for (const Gadget* gadget = deepest; gadget != nullptr; gadget = gadget->GetParent())
        ++levels;
    EXPECT_EQ(levels, GuiManager::kMaxLayoutNesting);
    GuiManager::Instance().Clear();
    state_.ReleaseLayout();

    // One window more makes 257 levels with main, the first count that is refused.
    EXPECT_FALSE(Read(GetParam(), 6, windows(GuiManager::kMaxLayoutNesting)));
    EXPECT_TRUE(Logged("[refused] windows nest deeper than 256 levels"));
    EXPECT_TRUE(state_.gadgets.empty());
    EXPECT_EQ(GuiManager::Instance().GetScreenCount(), 0);
}

// Runs each parameterized test twice, once with the binary form and once with the XML form.
INSTANTIATE_TEST_SUITE_P(BothForms, LauncherLayoutTest, ::testing::Values(PT_BML, PT_TML));

TEST(LauncherLayoutProbe, ReadsTheWindowSizeFromEitherForm)
{
    for (const std::int32_t form : {PT_BML, PT_TML})
    {
        // The section is empty, since the size comes from the header that LayoutDocument writes
        // with 800 and 600.
        const std::string bytes = LayoutDocument(form, 6, [](LauncherLayoutWriter& layout) {
            layout.BeginSection("SCREENS");
            layout.EndSection();
        });
        const std::string path = ::testing::TempDir() + (form == PT_BML ? "probe.lnb" : "probe.lnc");
        // Opened in binary mode, so the bytes reach the disk without any change to line ends.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);

        LauncherLayoutProbe probe;
        const std::string missing = ::testing::TempDir() + "missing.lnb";
        // The first name is tried as the binary form, the second as the text form. In the text run
        // the first file does not exist, so the probe has to fall back to the second and report
        // binary as false.
        ASSERT_TRUE(ProbeLauncherLayout(form == PT_BML ? path.c_str() : missing.c_str(), path.c_str(), probe));
        EXPECT_EQ(probe.binary, form == PT_BML);
        EXPECT_EQ(probe.fileName, path);
        EXPECT_TRUE(probe.foundWidth && probe.foundHeight) << form;
        EXPECT_EQ(probe.width, 800u);
        EXPECT_EQ(probe.height, 600u);
        std::remove(path.c_str());
    }
    // With neither file present the probe fails as a whole, which differs from a file that is
    // found but holds no size.
    LauncherLayoutProbe none;
    EXPECT_FALSE(ProbeLauncherLayout((::testing::TempDir() + "no.lnb").c_str(),
                                     (::testing::TempDir() + "no.lnc").c_str(), none));
}

TEST(LauncherLayoutProbe, ValuesPastTheReadBytesOrWithoutANumberAreNotFound)
{
    std::vector<std::uint8_t> bytes(1024, 0);
    // The tag ends at 1004 and leaves 20 bytes of the 1024, too few for either value. The reader
    // must report both as not found and not read past the end.
    std::memcpy(bytes.data() + 1000, "FILE", 4);
    LauncherLayoutProbe cut;
    ReadLauncherLayoutSizeBinary(bytes.data(), bytes.size(), cut);
    EXPECT_FALSE(cut.foundWidth);
    EXPECT_FALSE(cut.foundHeight);

    // The tag now ends at 996 and leaves 28 bytes, enough to reach the width but not the height.
    // The buffer is otherwise zero, so the found flag and not the value tells whether a width was
    // read.
    std::memcpy(bytes.data() + 992, "FILE", 4);
    LauncherLayoutProbe widthOnly;
    ReadLauncherLayoutSizeBinary(bytes.data(), bytes.size(), widthOnly);
    EXPECT_TRUE(widthOnly.foundWidth);
    EXPECT_FALSE(widthOnly.foundHeight);

    // A width counts only with the "U32: " prefix, a number after it and the closing quote. The
    // lines in turn hold a full value, no prefix, a letter in place of the number, a value cut off
    // before its quote, and nothing.
    const struct
    {
        const char* line;
        bool found;
        std::uint32_t width;
    } lines[] = {{"<WINDOW width=\"U32: 640\" height=\"U32: 480\">", true, 640},
                 {"<WINDOW width=\"640\" height=\"U32: 480\">", false, 0},
                 {"<WINDOW width=\"U32: x\" height=\"U32: 480\">", false, 0},
                 {"<WINDOW width=\"U32: 640", false, 0},
                 {"", false, 0}};
    for (const auto& c : lines)
    {
        // A new probe for each line, so that the first line's found flag cannot carry over to the
        // lines that must fail.
        LauncherLayoutProbe probe;
        ReadLauncherLayoutSizeText(c.line, probe);
        EXPECT_EQ(probe.foundWidth, c.found) << c.line;
        // The width is compared only when it was found; the zeros in the table are fillers for the
        // other lines.
        if (c.found)
        {
            EXPECT_EQ(probe.width, c.width);
        }
    }
}
