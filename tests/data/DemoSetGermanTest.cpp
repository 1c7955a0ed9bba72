#include "support/DemoSetGameTest.h"

#include "game/app/DialogLine.h"
#include "game/app/DialogPlayer.h"
#include "game/app/FlightPrompt.h"
#include "game/app/HudMessages.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/TranslationTable.h"
#include "velmora/EnglishTextsWriter.h"
#include "velmora/GermanTextsWriter.h"
#include "velmora/LanguageChoice.h"
#include "velmora/StoryTextsWriter.h"

#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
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

// Texts a German player reads as they stand in English: names, units and
// words German shares.
const std::set<std::u16string> kSharedTexts = {
    u"VELMORA", u"Velmora", u"Bastion", u"OK",    u"Hangar", u"Planet", u"Scanner", u"Monitor",
    u"Veteran", u"Tab",     u"Esc",     u"Pause", u"Alt",    u"m",      u"km",      u"x%u",
};

// A key's or a pad control's label that names it by its letters, digits or
// signs ("A", "F12", "Num 0", "LB", "START"), never a word of three small
// letters.
bool IsKeyLabel(const std::string& key, const std::u16string& text)
{
    if (!key.starts_with("translateTolvVK_") && !key.starts_with("<!XBPad_Key_"))
        return false;
    std::size_t run = 0;
    for (const char16_t unit : text)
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

std::u16string UnitsOf(const WString& text)
{
    return text.IsEmpty() ? std::u16string() : std::u16string(text.CStr(), text.Length());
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

// The keys the game's code asks the table for by name, read from its
// sources: a quoted "translate..." without a format's "%".
std::set<std::string> KeysTheCodeAsksFor()
{
    static const std::regex kKey("\"(translate[A-Za-z0-9_]+)\"");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TOLV_GAME_SOURCE_DIR))
    {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        std::ifstream file(entry.path());
        const std::string code((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (auto match = std::sregex_iterator(code.begin(), code.end(), kKey); match != std::sregex_iterator();
             ++match)
            keys.insert((*match)[1].str());
    }
    return keys;
}

class DemoSetGermanTest : public DemoSetGameTest
{
};
} // namespace

// Every text of the German files, as the game reads them, is German: none
// is its bare key or the English text, but for names and key labels; and
// every key the game asks for, in its code or its menus' interface file,
// has one.
TEST_F(DemoSetGermanTest, EveryKeyTheGameAsksForHasAGermanText)
{
    TranslationTable english;
    TranslationTable german;
    std::set<std::string> keys;
    for (const char* file : {"Velmora.lan", "Velmora3.lan"})
    {
        ASSERT_TRUE(english.LoadLan(String((std::string("Localisation/eng/") + file).c_str())));
        ASSERT_TRUE(german.LoadLan(String((std::string("Localisation/ger/") + file).c_str())));
    }
    for (const auto& records : {EnglishTextsWriter::Texts(), StoryTextsWriter::Texts()})
    {
        for (const LanguageFileWriter::Record& record : records)
            keys.insert(record.key);
    }
    ASSERT_GT(keys.size(), 300u);
    for (const std::string& key : keys)
    {
        ASSERT_TRUE(german.HasKey(key.c_str())) << key;
        const std::u16string text = UnitsOf(german.Translate(key.c_str()));
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_NE(text, std::u16string(key.begin(), key.end())) << key;
        if (text == UnitsOf(english.Translate(key.c_str())))
            EXPECT_TRUE(kSharedTexts.contains(text) || IsKeyLabel(key, text)) << key << ": " << Narrow(WideOf(text));
    }

    std::set<std::string> asked = KeysTheCodeAsksFor();
    ASSERT_GT(asked.size(), 50u);
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    for (std::size_t at = 0; at < interface.GetScreenCount(); ++at)
    {
        const InterfaceScreen& screen = *interface.GetScreenAt(at);
        for (std::size_t index = 0; index < screen.buttons.GetCount(); ++index)
        {
            if (const String& key = screen.buttons.GetAt(index)->text; !key.IsEmpty())
                asked.insert(key.CStr());
        }
    }
    interface.Clear();
    // A language's own name under its flag is no key: it shows before any
    // language is loaded.
    for (const SetLanguage& language : LanguageChoice::Languages())
        asked.erase(language.word);
    for (const std::string& key : asked)
        EXPECT_TRUE(german.HasKey(key.c_str())) << key;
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
