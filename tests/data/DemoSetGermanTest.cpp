#include "support/DemoSetGameTest.h"

#include "game/app/DialogLine.h"
#include "game/app/DialogPlayer.h"
#include "game/app/FlightPrompt.h"
#include "game/app/HudMessages.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "velmora/EnglishTextsWriter.h"
#include "velmora/GermanTextsWriter.h"
#include "velmora/StoryTextsWriter.h"

#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kGerman = 1;
constexpr std::int32_t kBriefingScreen = 22;
constexpr std::int32_t kBriefingHintButton = 49;
constexpr std::int32_t kQuestLogUpdated = 44;
constexpr std::int32_t kNewObjective = 91;

std::string Narrow(const WString& text)
{
    return std::string(text.CStr(), text.CStr() + text.Length());
}

// A text both languages may share: one word (a name, a unit) or a label
// without a word of three small letters ("Num 0", "x%u"), never a sentence.
bool MayStayTheSame(const WString& text)
{
    const std::u16string units(text.CStr(), text.Length());
    if (units.find(u' ') == std::u16string::npos)
        return true;
    std::size_t run = 0;
    for (const char16_t unit : units)
    {
        run = unit >= u'a' && unit <= u'z' ? run + 1 : 0;
        if (run >= 3)
            return false;
    }
    return true;
}

WString WideOf(const std::u16string& text)
{
    return WString(text.data(), static_cast<std::uint32_t>(text.size()));
}

// The German texts the set writes, by key.
std::map<std::string, WString> GermanTexts()
{
    std::map<std::string, WString> texts;
    for (const auto& records : {GermanTextsWriter::Texts(), GermanTextsWriter::StoryTexts()})
    {
        for (const LanguageFileWriter::Record& record : records)
            texts[record.key] = WideOf(record.text);
    }
    return texts;
}

class DemoSetGermanTest : public DemoSetGameTest
{
};
} // namespace

// The German files read back as the texts the set writes, for every key of
// the English files, and no sentence stays English.
TEST_F(DemoSetGermanTest, EveryEnglishSentenceHasAGermanText)
{
    const struct
    {
        const char* file;
        std::vector<LanguageFileWriter::Record> english;
        std::vector<LanguageFileWriter::Record> german;
    } files[] = {
        {"Velmora.lan", EnglishTextsWriter::Texts(), GermanTextsWriter::Texts()},
        {"Velmora3.lan", StoryTextsWriter::Texts(), GermanTextsWriter::StoryTexts()},
    };
    for (const auto& [file, englishRecords, germanRecords] : files)
    {
        TranslationTable german;
        ASSERT_TRUE(german.LoadLan(String((std::string("Localisation/ger/") + file).c_str())));
        std::map<std::string, std::u16string> expected;
        for (const LanguageFileWriter::Record& record : germanRecords)
            expected[record.key] = record.text;
        for (const LanguageFileWriter::Record& record : englishRecords)
        {
            const char* key = record.key.c_str();
            ASSERT_EQ(expected.count(record.key), 1u) << file << " " << key;
            const std::u16string& germanText = expected[record.key];
            EXPECT_FALSE(germanText.empty()) << file << " " << key;
            EXPECT_EQ(german.Translate(key), WideOf(germanText)) << file << " " << key;
            if (germanText == record.text)
                EXPECT_TRUE(MayStayTheSame(WideOf(germanText)))
                    << file << " " << key << ": " << Narrow(WideOf(germanText));
        }
    }
}

// German chosen on the language screen: the briefing's hint, the mission's
// messages and the transmission's subtitles are German, and the prompt that
// skips the transmission stays clear of the messages beside it.
TEST_F(DemoSetGermanTest, TheMissionSpeaksGermanAndItsSkipPromptLeavesTheMessagesFree)
{
    TranslationTable english;
    ASSERT_TRUE(english.LoadLan(String("Localisation/eng/Velmora.lan")));
    ASSERT_TRUE(english.LoadLan(String("Localisation/eng/Velmora3.lan")));
    const std::map<std::string, WString> german = GermanTexts();
    StartTheGame();
    RunToTheMainMenu(kGerman);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    ASSERT_TRUE(ClickAction(kFirstCampaignAction));
    ASSERT_TRUE(ClickAction(kStartChapterAction));
    ASSERT_TRUE(WaitForScreen(kBriefingScreen));
    const InterfaceButton* hint = InterfaceManager::Instance().GetCurrentScreen()->FindButton(kBriefingHintButton);
    ASSERT_NE(hint, nullptr);
    ASSERT_FALSE(hint->text.IsEmpty());
    EXPECT_EQ(hint->caption, german.at(hint->text.CStr())) << Narrow(hint->caption);

    ASSERT_TRUE(ClickAction(kStartMissionAction));
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    ASSERT_NO_FATAL_FAILURE(LaunchFromTheHangar());
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    game.GetPlayer()->GetShip()->SetImmune(true);
    HudMessages& messages = HudMessages::Instance();
    for (int frame = 0; frame < 10 * 30 && !(messages.Contains(kNewObjective) && messages.Contains(kQuestLogUpdated));
         ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_TRUE(messages.Contains(kNewObjective));
    ASSERT_TRUE(messages.Contains(kQuestLogUpdated));
    ASSERT_TRUE(DialogPlayer::Instance().IsActive());
    const DialogLine* line = DialogPlayer::Instance().GetCurrentLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text == german.at("translateD_1_1") || line->text == german.at("translateD_1_2") ||
                line->text == german.at("translateD_1_3"))
        << Narrow(line->text);

    // The messages start at the left and the prompt ends at the right: the
    // German prompt takes no more room than the English one, which leaves
    // them free.
    const Text2D* font = InterfaceManager::Instance().FindFont(1);
    ASSERT_NE(font, nullptr);
    const WString prompt = FlightPromptText(FlightPrompt::kSkipDialogue, game.GetCarrierDocking().PromptKeyText());
    const WString englishPrompt = english.Translate("translateHUDPressToSkipDialogue");
    EXPECT_LE(font->GetWidthWide(prompt, -1), font->GetWidthWide(englishPrompt, -1)) << Narrow(prompt);
    for (const HudMessage& message : messages.GetMessages())
    {
        const WString text = messages.ComposeText(message);
        char key[32];
        std::snprintf(key, sizeof key, "translateMessage%02d", message.number);
        const WString& expected = german.at(key);
        // A message may end in a value, after its text.
        EXPECT_EQ(WString(text.CStr(), std::min(text.Length(), expected.Length())), expected) << Narrow(text);
    }
}
