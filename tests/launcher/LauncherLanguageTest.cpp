/*
 * Exercises the launcher's choice of language from naming and loading a translation file to
 * switching by command, saving the choice and applying it at the next start. The fixture fills a
 * sandboxed game folder with translations and scripts, and the tests read the outcome from the
 * bundles, the gadget texts, the saved file, the log and the marks the scripts leave. Locales,
 * bundles, console and launcher state are shared by the whole process, so they are set up before
 * each test and cleared after it. The state pairs gadgets with captions by index, which is how a
 * gadget finds its translation key again.
 */
#include "launcher/LauncherLanguage.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherSampleLanguages.h"
#include "launcher/LauncherState.h"

#include "app/Console.h"
#include "app/ProjectLocales.h"
#include "app/ProjectSettings.h"
#include "script/TranslationBundles.h"
#include "ui/Gadget.h"
#include "ui/GadgetTextbox.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "SpecialFolderSandbox.h"
#include "support/LauncherLanguageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The launcher's state with locales eng and deu, the "bundle" bundle,
    // translations for both, language scripts that record their runs through
    // a console command "mark", and gadgets made by hand with their captions.
    class LauncherLanguageTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(InitSpecialFolders());
            // save:// follows the sandbox's data folder.
            GetResourceManager().ClearMounts();
            GetResourceManager().SetRootFolder(String());
            // The sink captures this fixture, so TearDown has to unset it before the fixture is
            // destroyed.
            SetLauncherLogSink([this](const std::string& line) { log_.push_back(line); });
            // The list is a function static and outlives each test, so marks of an earlier test
            // are dropped here.
            Marks().clear();
            ASSERT_NE(GetConsole(), nullptr);
            GetConsole()->RegisterCommand("mark", "", &RecordMark);
            ProjectLocales::Instance()->Add(String("eng"), String("loc/eng.def"));
            ProjectLocales::Instance()->Add(String("deu"), String("loc/deu.def"));
            TranslationBundles::Get().AddBundle(String(kLauncherBundle));
            using namespace LauncherLanguageFiles;
            WriteTranslation(sandbox_.Folder(), "game/", "eng", {{"Play", "Start"}, {"Exit", "Quit"}});
            WriteTranslation(sandbox_.Folder(), "game/", "deu", {{"Play", "Starten"}, {"Exit", "Beenden"}});
            // "klingon" gets a script but neither a locale nor a translation, which separates
            // running a language's script from changing the texts.
            for (const char* language : {"eng", "deu", "klingon"})
                WriteScript(sandbox_.Folder(), "game/", language, std::string("mark ") + language + "\n");
            // What "Scripts/../evil.lns" would reach.
            sandbox_.Folder().Write("game/evil.lns", "mark evil\n");
            // The state is the process-wide one and may still hold the language an earlier test
            // chose.
            state_.language = String("eng");
        }

        void TearDown() override
        {
            // The state holds raw pointers to gadgets that gadgets_ owns, so it lets go of them
            // before they are destroyed.
            state_.ReleaseLayout();
            gadgets_.clear();
            DestroyConsole();
            TranslationBundles::Get().Clear();
            ProjectLocales::DeleteInstance();
            SetLauncherLogSink(nullptr);
        }

        // Puts the gadget and its caption at the same index of the state's two lists, as the
        // launcher's translation expects. The raw pointer is taken before the move, which leaves
        // the parameter null; ownership goes to gadgets_, so the returned pointer is valid until
        // TearDown.
        Gadget* Add(std::unique_ptr<Gadget> gadget, const char* caption)
        {
            state_.gadgets.push_back(gadget.get());
            state_.captions.emplace_back(caption);
            gadgets_.push_back(std::move(gadget));
            return gadgets_.back().get();
        }

        // The caption is the translation key, while the text is what the gadget shows at the
        // moment; tests let the two differ to see which one a language change uses.
        Gadget* AddGadget(const char* caption, const char* text)
        {
            return Add(std::make_unique<Gadget>(1, "g", 0.5f, 0.5f, 0.1f, 0.1f, text, 64), caption);
        }

        static std::string LanguageFilePath()
        {
            return std::string(GetSpecialFolder(SF_LOCAL_APP_DATA).CStr()) + "TolvLauncher.lang";
        }

        // A missing file reads as an empty string, so a test that must tell the two apart checks
        // for the file's existence instead.
        static std::string SavedLanguage()
        {
            std::ifstream file(LanguageFilePath(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }

        // An output stream does not create folders, so the parent is made first. Binary mode keeps
        // a "\r\n" in the text exactly as given.
        static void WriteSavedLanguage(const std::string& text)
        {
            std::filesystem::create_directories(std::filesystem::path(LanguageFilePath()).parent_path());
            std::ofstream(LanguageFilePath(), std::ios::binary) << text;
        }

        bool Logged(const std::string& text) const
        {
            return std::any_of(log_.begin(), log_.end(),
                               [&text](const std::string& line) { return line.find(text) != std::string::npos; });
        }

        static std::string Translation(const char* key)
        {
            const WString* text = TranslationBundles::Get().Find(key);
            return text != nullptr ? String(*text).CStr() : "<none>";
        }

        // Static because the console takes a plain function for the command, and RecordMark has no
        // fixture to store into.
        static std::vector<std::string>& Marks()
        {
            static std::vector<std::string> marks;
            return marks;
        }

        SpecialFolderSandbox sandbox_{"TolvLauncher"};
        LauncherState& state_ = GetLauncherState();
        std::vector<std::unique_ptr<Gadget>> gadgets_;
        std::vector<std::string> log_;

    private:
        static bool RecordMark(const char* arguments)
        {
            Marks().emplace_back(arguments);
            return true;
        }
    };
}

TEST_F(LauncherLanguageTest, TheLocalizedNameCarriesTheFirstPreferredLocale)
{
    // The locale goes before the last extension only, so "launcher.tar.lan" keeps its ".tar". A
    // dot in a folder name is no extension: "dotted.folder/plain" gets the locale at its end.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Translates/launcher.lan", "Translates/launcher_eng.lan"},
        {"Translates/launcher.tar.lan", "Translates/launcher.tar_eng.lan"},
        {"plain", "plain_eng"},
        {"dotted.folder/plain", "dotted.folder/plain_eng"},
    };
    for (const auto& [name, localized] : cases)
        EXPECT_STREQ(LocalizedFileName(String(name.c_str())).CStr(), localized.c_str()) << name;
    ASSERT_TRUE(ProjectLocales::Instance()->Prefer(String("deu")));
    EXPECT_STREQ(LocalizedFileName(String("a.lan")).CStr(), "a_deu.lan");

    // Without locales there is no name to append. The result is empty, not the plain "a.lan", and
    // loading a translation fails with it.
    ProjectLocales::DeleteInstance();
    EXPECT_TRUE(LocalizedFileName(String("a.lan")).IsEmpty());
    EXPECT_FALSE(LoadTranslation(String(kLauncherBundle), String(kLauncherTranslationFile)));
}

TEST_F(LauncherLanguageTest, StartUpReadsTheFileOfTheFirstLocaleAndAMissingOneIsNotRecorded)
{
    ASSERT_TRUE(LoadTranslation(String(kLauncherBundle), String(kLauncherTranslationFile)));
    EXPECT_EQ(Translation("Play"), "Start");
    EXPECT_FALSE(LoadTranslation(String(kLauncherBundle), String("Translates/missing.lan")));
    const std::vector<String> files = TranslationBundles::Get().GetBaseFileNames(String(kLauncherBundle));
    ASSERT_EQ(files.size(), 1u);
    // The name is recorded without its locale, so the same entry can be localized again for
    // another language.
    EXPECT_STREQ(files[0].CStr(), kLauncherTranslationFile);
}

// The language's texts replace the captions' old ones, except what the user
// typed and the version; a caption without a translation shows itself. The
// save folder is made when it is missing.
TEST_F(LauncherLanguageTest, SetLanguageDeuTranslatesAgainSavesAndRunsItsScript)
{
    ASSERT_TRUE(LoadTranslation(String(kLauncherBundle), String(kLauncherTranslationFile)));
    Gadget* play = AddGadget("Play", "Start");
    Gadget* untranslated = AddGadget("Options", "Options");
    Gadget* empty = AddGadget("", "stale");
    // The textbox and the version gadget carry captions that do have German translations,
    // "Starten" and "Beenden". Their texts therefore stay because these gadgets are left out, not
    // because a translation was lacking.
    Gadget* textbox =
        Add(std::make_unique<GadgetTextbox>(2, "name", 0.5f, 0.5f, 0.1f, 0.1f, "typed", "", 64, false), "Play");
    state_.versionGadget = AddGadget("Exit", "1.0.0.7");
    std::filesystem::remove_all(GetSpecialFolder(SF_LOCAL_APP_DATA).CStr());

    EXPECT_TRUE(LanguageCommands::SetLanguage("deu"));
    EXPECT_STREQ(state_.language.CStr(), "deu");
    EXPECT_EQ(SavedLanguage(), "deu");
    EXPECT_STREQ(ProjectLocales::Instance()->GetPreferred(0)->name.CStr(), "deu");
    EXPECT_EQ(Translation("Exit"), "Beenden");
    EXPECT_STREQ(play->GetText(), "Starten");
    EXPECT_STREQ(untranslated->GetText(), "Options");
    EXPECT_STREQ(empty->GetText(), "");
    EXPECT_STREQ(textbox->GetText(), "typed");
    EXPECT_STREQ(state_.versionGadget->GetText(), "1.0.0.7");
    // One mark means that the change ran the script once; the start-up call below adds the second.
    EXPECT_EQ(Marks(), std::vector<std::string>{"deu"});
    EXPECT_TRUE(Logged("  > CallScript On Language Change: Scripts/deu.lns"));
    EXPECT_TRUE(Logged("  > [CallScript On Language Change][done]"));
    EXPECT_TRUE(Logged("    > [SaveLanguage][done]"));
    EXPECT_TRUE(Logged("    > [SetLanguage][done]"));
    // Start-up runs the current language's script after "OnStart".
    EXPECT_TRUE(RunCurrentLanguageScript(state_));
    EXPECT_EQ(Marks(), (std::vector<std::string>{"deu", "deu"}));
    EXPECT_TRUE(Logged("  > CallScript On Current Language: Scripts/deu.lns"));
}

TEST_F(LauncherLanguageTest, APostfixThatIsNoLocaleIsSavedAndRunsItsScriptWithTheTextsKept)
{
    ASSERT_TRUE(LoadTranslation(String(kLauncherBundle), String(kLauncherTranslationFile)));
    Gadget* play = AddGadget("Play", "Start");
    EXPECT_TRUE(LanguageCommands::SetLanguage("klingon"));
    EXPECT_EQ(SavedLanguage(), "klingon");
    // No locale has this name, so the preferred one stays first and the texts are not translated
    // again, although the postfix itself is saved.
    EXPECT_STREQ(ProjectLocales::Instance()->GetPreferred(0)->name.CStr(), "eng");
    EXPECT_STREQ(play->GetText(), "Start");
    EXPECT_EQ(Marks(), std::vector<std::string>{"klingon"});
    // A language without a script still changes.
    EXPECT_TRUE(LanguageCommands::SetLanguage("fra"));
    EXPECT_EQ(SavedLanguage(), "fra");
    EXPECT_TRUE(Logged("  > [CallScript On Language Change][failed]"));
}

// A typed postfix names a script, so one that could reach outside
// "Scripts/" is refused before anything is stored.
TEST_F(LauncherLanguageTest, AnEmptyOrUnsafeTypedPostfixChangesNothing)
{
    // Covers nothing typed, only blanks, a step out of the folder, a separator and an inner blank.
    // The fixture wrote a real script where "../evil" leads, so an accepted postfix would leave a
    // mark and not just a failed script call.
    for (const char* postfix : {"", "  ", "../evil", "de/u", "de u"})
    {
        EXPECT_FALSE(LanguageCommands::SetLanguage(postfix)) << postfix;
        EXPECT_FALSE(std::filesystem::exists(LanguageFilePath())) << postfix;
    }
    EXPECT_STREQ(state_.language.CStr(), "eng");
    EXPECT_TRUE(Marks().empty());
    EXPECT_TRUE(Logged("  > refused language postfix: ../evil"));
}

TEST_F(LauncherLanguageTest, TheSavedLanguageIsAppliedAndAnUnsafeOneRefused)
{
    struct Case
    {
        const char* saved;
        const char* language;
        std::vector<std::string> marks;
        bool refused = false;
    };
    // Only the first line of the saved file counts, so "deu\r\nrest" still gives "deu". When the
    // content is empty, refused or absent, the language stays "eng" and no script runs, which the
    // empty mark lists express.
    const std::vector<Case> cases{
        {"deu", "deu", {"deu"}},
        {"deu\r\nrest", "deu", {"deu"}},
        {"../evil", "eng", {}, true},
        {"", "eng", {}},
        {nullptr, "eng", {}},
    };
    for (const Case& saved : cases)
    {
        const std::string name = saved.saved != nullptr ? saved.saved : "<no file>";
        // Each case starts from "eng" with no marks, log lines or saved file, since the log checks
        // below would also match lines of the case before.
        state_.language = String("eng");
        Marks().clear();
        log_.clear();
        std::filesystem::remove(LanguageFilePath());
        if (saved.saved != nullptr)
            WriteSavedLanguage(saved.saved);
        LoadLanguage(state_);
        EXPECT_STREQ(state_.language.CStr(), saved.language) << name;
        EXPECT_EQ(Marks(), saved.marks) << name;
        EXPECT_TRUE(Logged("  > LoadLanugage()")) << name;
        // No file yet is no failure; an empty or refused one is.
        const char* outcome = saved.saved == nullptr ? "    > [LoadLanguage] - no language saved yet"
                              : saved.marks.empty()  ? "    > [LoadLanguage][failed]"
                                                     : "    > [LoadLanguage][done]";
        EXPECT_TRUE(Logged(outcome)) << name;
        // Compared in both directions: "../evil" and the empty file must log a failure, while
        // "deu" and the absent file must log none anywhere, not even from the script call.
        EXPECT_EQ(Logged("[failed]"), saved.saved != nullptr && saved.marks.empty()) << name;
        EXPECT_EQ(Logged("  > refused language postfix: ../evil"), saved.refused) << name;
    }
}

// The demo set's languages read back as start-up and the command read them.
TEST_F(LauncherLanguageTest, TheDemoSetsLanguagesReadBack)
{
    // Drops the fixture's own locales. LoadTranslation fails without one, so the locales used
    // below have to come from the settings file that the demo set writes and ReadIni reads.
    ProjectLocales::DeleteInstance();
    ASSERT_TRUE(LauncherSampleLanguages::WriteFiles(sandbox_.PathOf("game")));
    ASSERT_TRUE(GetProjectSettings().ReadIni(String(ProjectSettings::kFileName)));
    ASSERT_TRUE(LoadTranslation(String(kLauncherBundle), String(kLauncherTranslationFile)));
    EXPECT_EQ(Translation("launcher.play"), "Play");
    ASSERT_TRUE(ReloadLanguage(String("deu")));
    EXPECT_EQ(Translation("launcher.play"), "Spielen");
    EXPECT_EQ(Translation("launcher.quit"), "Beenden");
}
