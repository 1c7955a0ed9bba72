/*
 * Checks the list of short messages shown over the game: how they are added, aged, removed, saved,
 * turned into text and drawn. The HudMessagesList tests work on a bare list, while the two
 * fixtures add what composing and drawing read: translations, key bindings, logic timers, storages
 * and quads. Text is put together from a message's ids when it is asked for, so the tests change a
 * timer or touch a pad in between and expect new wording. Timers, storages, quads and the
 * interface are singletons, so the fixtures clear them after each test.
 */
#include "support/DocumentRoundTrip.h"
#include "support/HeadlessSdl.h"
#include "support/HeardWorldSounds.h"
#include "support/InterfaceDrawingTest.h"
#include "support/LanFileWriter.h"
#include "support/LayerVertices.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include "game/app/HudMessages.h"
#include "game/app/KeyBindingScreen.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/ParameterDatabase.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "input/InputManager.h"
#include "ui/Layer2DVertex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    std::string WriteHudMessages(const HudMessages& messages, bool xml)
    {
        return DocumentRoundTrip(xml).Write([&messages](DataWriter& writer) { messages.Write(writer); });
    }

    // Reads a document the way the game state is read: MESSAGES empties
    // the list, each MESSAGE adds one. Returns the element names in order.
    std::vector<std::string> ReadHudMessages(const std::string& bytes, bool xml, HudMessages& messages)
    {
        // Elements arrive in document order, so a MESSAGES after a MESSAGE would wipe it. Other
        // names change nothing but still count in the result.
        return DocumentRoundTrip(xml).Read(bytes, [&messages](const std::string& name, ElementAttributes& attributes) {
            if (name == "MESSAGES")
                messages.Clear();
            else if (name == "MESSAGE")
                messages.Read(attributes);
        });
    }

    // Gives the numbers in list order, oldest first, so one comparison covers both which messages
    // are left and how they are ordered.
    std::vector<std::int32_t> HudMessageNumbers(const HudMessages& messages)
    {
        std::vector<std::int32_t> numbers;
        for (const HudMessage& message : messages.GetMessages())
            numbers.push_back(message.number);
        return numbers;
    }

    TEST(HudMessagesList, TimedMessagesExpireAndTheOthersStayInOrder)
    {
        HudMessages messages;
        // The arguments are number, timer id, storage id, maximum, colour, seconds to live and
        // flash. An id of 0 means no timer or storage, and a lifetime of 0 or less keeps the
        // message until it is removed.
        messages.Add(1, 0, 0, 0, 0, 5.0f, false);
        messages.Add(2, 0, 0, 0, 0, 0.0f, false);
        messages.Add(3, 0, 0, 0, 0, 2.5f, false);
        messages.Add(4, 0, 0, 0, 0, -1.0f, false);
        // Message 3 goes from 2.5 to 0.5 and then to -0.5, so it must leave in the third step,
        // although a message added with a negative time stays.
        for (int second = 0; second < 4; ++second)
            messages.Update(1.0f);
        EXPECT_EQ(HudMessageNumbers(messages), (std::vector<std::int32_t>{1, 2, 4}));
        EXPECT_FLOAT_EQ(messages.GetMessages()[0].timeLeft, 1.0f);
        // Message 1 lands on exactly 0 here, and for a timed message that already counts as run
        // out.
        messages.Update(1.0f);
        EXPECT_EQ(HudMessageNumbers(messages), (std::vector<std::int32_t>{2, 4}));
        // Untimed messages do not age.
        EXPECT_FLOAT_EQ(messages.GetMessages()[0].timeLeft, 0.0f);
        EXPECT_FLOAT_EQ(messages.GetMessages()[1].timeLeft, -1.0f);
    }

    TEST(HudMessagesList, ColourZeroIsTheDefaultColour)
    {
        HudMessages messages;
        // The replacement happens in Add, so the stored colour is already the default before
        // anything is drawn.
        messages.Add(41, 0, 0, 4, 0, 3.0f, false);
        messages.Add(42, 0, 0, 4, 0xFF4444FFu, 3.0f, false);
        EXPECT_EQ(messages.GetMessages()[0].colour, 0xFFFFCC99u);
        EXPECT_EQ(messages.GetMessages()[1].colour, 0xFF4444FFu);
    }

    TEST(HudMessagesList, AFlashSoundsOnceAndADisabledListTakesNothing)
    {
        HeardWorldSounds sounds;
        HudMessages messages;
        messages.SetSoundPlayer(&sounds);
        messages.Add(60, 0, 0, 0, 0, 1.0f, false);
        EXPECT_TRUE(sounds.played.empty());
        EXPECT_FLOAT_EQ(messages.GetFlashTime(), 0.0f);
        // The flash time belongs to the list, not to the message, and adding a flashing message
        // starts it together with the sound.
        messages.Add(58, 0, 0, 0, 0, 2.0f, true);
        EXPECT_EQ(sounds.played, std::vector<std::int32_t>{HudMessages::kFlashSound});
        EXPECT_FLOAT_EQ(messages.GetFlashTime(), HudMessages::kFlashSeconds);
        messages.Update(0.1f);
        // The flash lasts 0.25 seconds, so 0.1 later 0.15 is left.
        EXPECT_FLOAT_EQ(messages.GetFlashTime(), 0.15f);

        messages.SetDisabled(true);
        messages.Add(94, 0, 0, 0, 0xFF88FFFFu, 5.0f, true);
        EXPECT_FALSE(messages.Contains(94));
        // The dropped message must not sound either, so the one sound from message 58 is still the
        // only one.
        EXPECT_EQ(sounds.played.size(), 1u);
    }

    TEST(HudMessagesList, RemoveAllTakesEveryCopyOfANumber)
    {
        HudMessages messages;
        // 44 stands once in the middle and once at the end, so removal has to go on past the first
        // hit and cope with the last element.
        for (const std::int32_t number : {80, 44, 81, 44})
            messages.Add(number, 0, 0, 0, 0, 0.0f, false);
        ASSERT_TRUE(messages.Contains(44));
        messages.RemoveAll(44);
        EXPECT_FALSE(messages.Contains(44));
        EXPECT_EQ(HudMessageNumbers(messages), (std::vector<std::int32_t>{80, 81}));
        messages.Clear();
        EXPECT_TRUE(messages.GetMessages().empty());
    }

    TEST(HudMessagesList, SavedMessagesComeBackWithTheirRemainingTimesInBothForms)
    {
        for (const bool xml : {false, true})
        {
            SCOPED_TRACE(xml ? "xml" : "chunks");
            HudMessages saved;
            // The three cover values a format could lose: a timed message with a maximum, an
            // untimed one with timer 2 and storage 3, and one with a negative number and storage
            // id and a colour whose top bit is set.
            saved.Add(41, 0, 0, 25, 0, 3.0f, true);
            saved.Add(7, 2, 3, 10, 0xFF4444FFu, 0.0f, false);
            saved.Add(-5, 0, -1, 0, 0x80000001u, 5.0f, false);
            // Ageing before the write shows that the time left is saved, not the time given to
            // Add: 3 becomes 1.75 and 5 becomes 3.75.
            saved.Update(1.25f);
            const std::string bytes = WriteHudMessages(saved, xml);

            HeardWorldSounds sounds;
            HudMessages restored;
            restored.SetSoundPlayer(&sounds);
            // This leftover must go when MESSAGES clears the list, so three messages come back and
            // not four.
            restored.Add(99, 0, 0, 0, 0, 0.0f, false);
            // Reading goes past the disabled flag, and neither flashes nor
            // plays a sound.
            restored.SetDisabled(true);
            EXPECT_EQ(ReadHudMessages(bytes, xml, restored),
                      (std::vector<std::string>{"MESSAGES", "MESSAGE", "MESSAGE", "MESSAGE"}));
            const std::vector<HudMessage>& read = restored.GetMessages();
            // A fatal check, because the loop uses the size of the read list to index the saved
            // one.
            ASSERT_EQ(read.size(), 3u);
            for (std::size_t i = 0; i < read.size(); ++i)
            {
                const HudMessage& expected = saved.GetMessages()[i];
                EXPECT_EQ(read[i].number, expected.number);
                EXPECT_EQ(read[i].colour, expected.colour);
                EXPECT_EQ(read[i].timerId, expected.timerId);
                EXPECT_EQ(read[i].storageId, expected.storageId);
                EXPECT_EQ(read[i].maximum, expected.maximum);
                EXPECT_FLOAT_EQ(read[i].timeLeft, expected.timeLeft);
            }
            EXPECT_FLOAT_EQ(read[0].timeLeft, 1.75f);
            EXPECT_FLOAT_EQ(read[2].timeLeft, 3.75f);
            EXPECT_FLOAT_EQ(restored.GetFlashTime(), 0.0f);
            EXPECT_TRUE(sounds.played.empty());
        }
    }

    TEST(HudMessagesList, AMessageWithoutAttributesReadsAsZeros)
    {
        for (const bool xml : {false, true})
        {
            SCOPED_TRACE(xml ? "xml" : "chunks");
            // There is no MESSAGES element here, so both records simply join the empty list. The
            // attribute sg_id is the message number.
            const std::vector<std::uint8_t> file =
                WriteParameterDocument({{"MESSAGE", {{"sg_id", 12}}}, {"MESSAGE", {}}}, xml);
            HudMessages messages;
            ReadHudMessages(std::string(file.begin(), file.end()), xml, messages);
            ASSERT_EQ(messages.GetMessages().size(), 2u);
            const HudMessage& first = messages.GetMessages()[0];
            EXPECT_EQ(first.number, 12);
            // Reading keeps a 0 as it stands, while Add would have put in the default colour.
            EXPECT_EQ(first.colour, 0u);
            EXPECT_EQ(first.timerId, 0);
            EXPECT_EQ(first.storageId, 0);
            EXPECT_EQ(first.maximum, 0);
            EXPECT_FLOAT_EQ(first.timeLeft, 0.0f);
            EXPECT_EQ(messages.GetMessages()[1].number, 0);
        }
    }

    // The texts with and without the player's pad, the flight screen firing
    // on the space key: a pad prefers the pad text, and only keyboard texts
    // have their key placeholders filled.
    class HudMessagesPadTest : public ::testing::Test
    {
    protected:
        static constexpr std::int32_t kFireAction = 311;
        static constexpr std::int32_t kSpaceKey = 32;

        void SetUp() override
        {
            UseHeadlessSdl();
            input.Init();
            controls = std::make_unique<InputControls>(input, nullptr, 1);
            // One flight screen with one button that ties the fire action to the space key.
            // Filling a placeholder leads from the action's name to this button's key 32 and on to
            // translateTolvVK_SPACE, which gives "Space".
            const std::vector<std::uint8_t> flight = WriteParameterDocument(
                {{"SCREEN", {{"ID", KeyBindingScreen::kFlightScreen}}},
                 {"BUTTON",
                  {{"ID", 1}, {"scrID", KeyBindingScreen::kFlightScreen}, {"action", kFireAction},
                   {"keyboard_button", kSpaceKey}}}},
                false);
            // A 1920 by 1080 screen measured in widths: 1080 / 1920 is 0.5625, and one pixel is 1
            // / 1920.
            InterfacePlacement placement;
            placement.aspect = 0.5625f;
            placement.pixel = 1.0f / 1920.0f;
            ASSERT_TRUE(InterfaceManager::Instance().ReadFile(flight.data(), flight.size(), placement));
            // Message 30 has a keyboard text and a pad text, the key with XB in it. Message 31 has
            // only the keyboard text, to show the fallback. A placeholder is a name between two
            // U+E001 characters.
            const std::vector<std::uint8_t> lan = LanFileWriter::Write({
                {"translateTolvVK_SPACE", u"Space"},
                {"translateMessage30", u"Fire: \uE001H_ACTION_FIRE\uE001"},
                {"translateMessageXB30", u"Fire: <!XBPad_Key_RT!>"},
                {"translateMessage31", u"Again: \uE001H_ACTION_FIRE\uE001"},
            });
            ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
            messages.SetInputControls(controls.get());
        }
        void TearDown() override
        {
            InterfaceManager::Instance().Clear();
            // The controls were built on the input manager, so they go before it shuts down.
            controls.reset();
            input.Shutdown();
        }

        // Composes a message that was never added: the text depends on the message passed in, the
        // shared tables and the controls, not on the list.
        std::u16string TextOf(std::int32_t number) const
        {
            HudMessage message;
            message.number = number;
            return WideTextOf(messages.ComposeText(message));
        }

        InputManager input;
        std::unique_ptr<InputControls> controls;
        HudMessages messages;
    };

    // Messages drawn on the recording canvas with the mono font, their
    // texts from a small language file, quad 65 from a QUAD record.
    class HudMessagesDrawingTest : public InterfaceDrawingTest
    {
    protected:
        // Screen lengths are in screen widths, so y runs from 0 to this value.
        static constexpr float kAspect = static_cast<float>(kScreenHeight) / kScreenWidth;

        void SetUp() override
        {
            InterfaceDrawingTest::SetUp();
            const std::vector<std::uint8_t> quad =
                WriteParameterDocument({{"QUAD", {{"ID", HudMessages::kBackgroundQuad}, {"w", 190.0f}}}}, false);
            // The record has to be in the database before Build makes the quads from it.
            ParameterDatabase::Instance().ReadBytes(quad.data(), quad.size(), false, true);
            HudQuads::Instance().Build(kScreenWidth, kScreenHeight);
            // Keys hold the number with at least two digits, so message 5 is looked up as
            // translateMessage05.
            const std::vector<std::uint8_t> lan = LanFileWriter::Write({
                {"translateMessage05", u"Wave"},
                {"translateMessage07", u"Kills"},
                {"translateMessage12", u"Jump in"},
                {"translateMessage41", u"Points +"},
            });
            ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
            messages.SetFont(font_.get());
        }
        void TearDown() override
        {
            // Values left by one test would otherwise show up in the next and upset its count of
            // storages.
            LogicStorages::Instance().Clear();
            LogicTimers::Instance().Clear();
            HudQuads::Instance().Clear();
            ParameterDatabase::Destroy();
            InterfaceDrawingTest::TearDown();
        }

        std::vector<std::u16string> DrawnTexts() const
        {
            std::vector<std::u16string> texts;
            for (const InterfaceDrawnText& drawn : canvas_->texts)
                texts.push_back(drawn.text);
            return texts;
        }

        HudMessages messages;
    };
}

TEST_F(HudMessagesDrawingTest, ValuesFollowTheTextInTheirFormats)
{
    LogicStorages::Instance().Add(7, 3, 0.0f, nullptr);
    LogicTimers::Instance().Add(2, 12.9f, false);
    // Storage 7 holds 3, and the maximum of 10 makes it "Kills 3 / 10". Message 41 has neither
    // timer nor storage, so its maximum follows the text directly: "Points +" and 4 give "Points
    // +4".
    messages.Add(7, 0, 7, 10, 0, 0.0f, false);
    messages.Add(41, 0, 0, 4, 0, 0.0f, false);
    // A timer shows whole seconds, so 12.9 becomes 12s. A maximum of 0 adds nothing, while 30 adds
    // " / 30".
    messages.Add(12, 2, 0, 0, 0, 0.0f, false);
    messages.Add(12, 2, 0, 30, 0, 0.0f, false);
    // A storage not made yet shows 0, and is made.
    messages.Add(5, 0, 9, 0, 0, 0.0f, false);
    // A key the language lacks shows the key.
    messages.Add(99, 0, 0, 0, 0, 0.0f, false);
    messages.Draw(kAspect);
    // Drawing starts with the newest message, so this list runs backwards from the Add calls.
    EXPECT_EQ(DrawnTexts(), (std::vector<std::u16string>{u"translateMessage99", u"Wave 0", u"Jump in 12s / 30",
                                                         u"Jump in 12s", u"Points +4", u"Kills 3 / 10"}));
    // These are storage 7 from the test and storage 9 made by drawing. Storage id 0 made none.
    EXPECT_EQ(LogicStorages::Instance().GetStorages().size(), 2u);

    // The values are read at every draw.
    LogicTimers::Instance().Set(2, -0.5f);
    // Index 2 is the first message 12, as the list keeps the order of adding. A timer below zero
    // shows 0s, not a negative time.
    EXPECT_EQ(WideTextOf(messages.ComposeText(messages.GetMessages()[2])), u"Jump in 0s");
}

TEST_F(HudMessagesDrawingTest, LinesGoUpFromTheBottomNewestFirstOnTheirBackground)
{
    const float lineHeight = 1.25f * font_->GetHeight("Wy", -1);
    ASSERT_GT(lineHeight, 0.0f);
    EXPECT_FLOAT_EQ(messages.GetLineHeight(), lineHeight);
    messages.Add(5, 0, 0, 0, 0, 0.0f, false);
    messages.Add(41, 0, 0, 12, 0, 0.0f, false);
    messages.Draw(kAspect);

    ASSERT_EQ(canvas_->texts.size(), 2u);
    ASSERT_EQ(painter_.quads.size(), 2u);
    // The newest line sits at 93 percent of the screen height. Since y grows downwards, each older
    // line is one line height less.
    const float newest = kAspect * 0.93f;
    for (std::size_t line = 0; line < 2; ++line)
    {
        const float y = newest - static_cast<float>(line) * lineHeight;
        EXPECT_FLOAT_EQ(canvas_->texts[line].x, 0.05f);
        EXPECT_FLOAT_EQ(canvas_->texts[line].y, y);
        EXPECT_EQ(canvas_->texts[line].flags, HudMessages::kAlignment);
        EXPECT_EQ(painter_.quads[line].sprite, HudQuads::Instance().GetSprite(HudMessages::kBackgroundQuad));
        EXPECT_FLOAT_EQ(painter_.quads[line].position.x, 0.045f);
        EXPECT_FLOAT_EQ(painter_.quads[line].position.y, y - lineHeight * 0.5f);
        EXPECT_EQ(painter_.quads[line].depth, 5u);
    }
    EXPECT_EQ(canvas_->texts[0].text, u"Points +12");
    // The last background drawn is the oldest line's, "Wave".
    const Vector4 background = HudQuads::Instance().GetQuadSize(HudMessages::kBackgroundQuad);
    // The width is four characters plus 0.01. With the quad at 0.045 and the text at 0.05, that
    // leaves 0.005 on either side.
    EXPECT_NEAR(background.x, Chars(4) + 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(background.y, lineHeight);

    // Without a font nothing is drawn.
    canvas_->texts.clear();
    messages.SetFont(nullptr);
    messages.Draw(kAspect);
    EXPECT_TRUE(canvas_->texts.empty());
}

TEST_F(HudMessagesDrawingTest, OnlyTheNewestMessageFlashesWhite)
{
    // None of the messages has this colour, so a change that Draw left behind in the font would
    // show.
    font_->SetColor(0xFF00FF00u);
    messages.Add(5, 0, 0, 0, 0xFF0000FFu, 0.0f, false);
    messages.Add(7, 0, 0, 0, 0, 0.0f, false);
    messages.Add(41, 0, 0, 0, 0xFF4444FFu, 0.0f, true);
    messages.Draw(kAspect);
    ASSERT_EQ(canvas_->texts.size(), 3u);
    // The flash colour hides the message's own colour for now. The older two keep theirs, and the
    // middle one has the default because it was added with 0.
    ExpectSameVector(canvas_->texts[0].colour, UnpackLayer2DColour(HudMessages::kFlashColour));
    ExpectSameVector(canvas_->texts[1].colour, UnpackLayer2DColour(HudMessages::kDefaultColour));
    ExpectSameVector(canvas_->texts[2].colour, UnpackLayer2DColour(0xFF0000FFu));
    // The interface's font keeps its own colour.
    ExpectSameVector(font_->GetColor(), UnpackLayer2DColour(0xFF00FF00u));

    canvas_->texts.clear();
    // The whole flash time of 0.25 passes, so the newest message falls back to the colour it was
    // added with.
    messages.Update(0.25f);
    messages.Draw(kAspect);
    ASSERT_EQ(canvas_->texts.size(), 3u);
    ExpectSameVector(canvas_->texts[0].colour, UnpackLayer2DColour(0xFF4444FFu));
}

TEST_F(HudMessagesPadTest, APadPrefersItsOwnTextAndKeysAreFilledInOnlyWithoutOne)
{
    // With no pad in use, the pad text of message 30 is ignored.
    EXPECT_EQ(TextOf(30), u"Fire: Space");
    EXPECT_EQ(TextOf(31), u"Again: Space");

    // A pad counts once something on it is touched.
    VirtualPad pad;
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    // Input is updated before the controls, which learn of the pad from it. The limit of five
    // frames makes a pad that never shows up fail the check below instead of hanging the test.
    for (int frame = 0; frame < 5 && !controls->HasPad(); ++frame)
    {
        input.Update(0.016f);
        controls->Update();
    }
    ASSERT_TRUE(controls->HasPad());
    // The mark in the pad text stays as it is. Message 31 has no pad text, so its keyboard text
    // comes back with the placeholder unfilled.
    EXPECT_EQ(TextOf(30), u"Fire: <!XBPad_Key_RT!>");
    EXPECT_EQ(TextOf(31), u"Again: \uE001H_ACTION_FIRE\uE001");
}
