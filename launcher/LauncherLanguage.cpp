#include "launcher/LauncherLanguage.h"

#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"
#include "launcher/LauncherState.h"

#include "app/ConsoleOverlay.h"
#include "app/ProjectLocales.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/WString.h"
#include "script/TranslationBundles.h"
#include "ui/Gadget.h"
#include "ui/GadgetTextbox.h"
#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
    // The file holds one postfix; a longer one is no language.
    constexpr std::uint32_t kLongestSavedPostfix = 255;

    // Text boxes hold what the user typed and the version gadget the
    // installed version: neither is a caption.
    bool KeepsItsText(const LauncherState& state, const Gadget& gadget)
    {
        return gadget.GetTypeId() == GadgetTextbox::kTypeId || &gadget == state.versionGadget;
    }

    void TranslateCaptions(const LauncherState& state)
    {
        const TranslationBundles& bundles = TranslationBundles::Get();
        for (std::size_t index = 0; index < state.gadgets.size() && index < state.captions.size(); ++index)
        {
            Gadget& gadget = *state.gadgets[index];
            if (KeepsItsText(state, gadget))
                continue;
            const String& caption = state.captions[index];
            const WString* translation = caption.IsEmpty() ? nullptr : bundles.Find(caption.CStr());
            gadget.SetText(translation != nullptr ? String(*translation).CStr() : caption.CStr());
        }
    }

    // The first line of the file, without its end.
    bool ReadSavedPostfix(String& postfix)
    {
        std::unique_ptr<Stream> stream;
        std::int32_t format = PT_NOTNEEDED;
        if (!GetResourceManager().Open(String(kLauncherLanguageFile), OpenMode::kRead, stream, format))
            return false;
        char text[kLongestSavedPostfix + 1] = {};
        const std::uint32_t length = stream->Read(text, kLongestSavedPostfix);
        stream->Close();
        std::uint32_t end = 0;
        while (end < length && text[end] != '\n' && text[end] != '\r' && text[end] != '\0')
            ++end;
        postfix = String(text, end);
        return true;
    }

    // The locale the texts are in: the first preferred one.
    String CurrentLocaleName()
    {
        const ProjectLocales* locales = ProjectLocales::Instance();
        const Locale* current = locales != nullptr ? locales->GetPreferred(0) : nullptr;
        return current != nullptr ? current->name : String();
    }

    bool NamesALocale(const String& postfix)
    {
        const ProjectLocales* locales = ProjectLocales::Instance();
        return locales != nullptr && locales->Find(postfix) != nullptr;
    }

    void SayInConsole(const LauncherState& state, const std::string& text)
    {
        if (auto* console = dynamic_cast<ConsoleOverlay*>(state.consoleOverlay))
            console->Print(text.c_str());
    }
}

String LocalizedFileName(const String& name)
{
    const ProjectLocales* locales = ProjectLocales::Instance();
    const Locale* current = locales != nullptr ? locales->GetPreferred(0) : nullptr;
    if (current == nullptr)
        return String();
    std::string localized(name.CStr(), name.Length());
    const std::size_t lastPart = localized.find_last_of("/\\");
    std::size_t dot = localized.rfind('.');
    if (dot == std::string::npos || (lastPart != std::string::npos && dot < lastPart))
        dot = localized.size();
    localized.insert(dot, "_" + std::string(current->name.CStr(), current->name.Length()));
    return String(localized.c_str());
}

bool LoadTranslation(const String& bundle, const String& baseFileName)
{
    String localized = LocalizedFileName(baseFileName);
    if (localized.IsEmpty())
        return false;
    Path::Normalize(localized);
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_UNKNOWN;
    if (!GetResourceManager().Open(localized, OpenMode::kRead, stream, format))
        return false;
    return TranslationBundles::Get().Load(bundle, baseFileName, std::move(stream), format);
}

bool ReloadLanguage(const String& postfix)
{
    ProjectLocales* locales = ProjectLocales::Instance();
    if (postfix.IsEmpty() || locales == nullptr || !locales->Prefer(postfix))
        return false;
    TranslationBundles& bundles = TranslationBundles::Get();
    for (const String& bundle : bundles.GetBundleNames())
    {
        const std::vector<String> files = bundles.GetBaseFileNames(bundle);
        bundles.ClearTexts(bundle);
        for (const String& file : files)
            LoadTranslation(bundle, file);
    }
    return true;
}

void SaveLanguage(const LauncherState& state)
{
    LauncherLog(__LINE__, "  > SaveLanguage()");
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    bool saved = GetResourceManager().OpenReplacing(String(kLauncherLanguageFile), stream, format);
    if (saved)
    {
        const std::uint32_t length = state.language.Length();
        saved = stream->Write(state.language.CStr(), length) == length;
        saved = stream->Close() && saved;
    }
    LauncherLog(__LINE__, saved ? "    > [SaveLanguage][done]" : "    > [SaveLanguage][failed]");
}

void LoadLanguage(LauncherState& state)
{
    LauncherLog(__LINE__, "  > LoadLanugage()");
    // Until a language is chosen there is none saved: no failure.
    if (!GetResourceManager().FileExists(String(kLauncherLanguageFile), false))
    {
        LauncherLog(__LINE__, "    > [LoadLanguage] - no language saved yet, the launcher shows ",
                    state.language.CStr());
        return;
    }
    String postfix;
    if (!ReadSavedPostfix(postfix))
    {
        LauncherLog(__LINE__, "    > [LoadLanguage][failed]");
        return;
    }
    // A saved language no locale has would leave no language marked and
    // its missing script reported at every turn: the launcher says once
    // which language it shows instead, and that language's script marks it.
    // The saved choice stays, for a set that gains the locale later.
    const String shown = CurrentLocaleName();
    if (LauncherScript::IsSafeName(postfix.CStr()) && !shown.IsEmpty() && !NamesALocale(postfix))
    {
        const std::string warning = std::string("no locale has the saved language \"") + postfix.CStr() +
                                    "\": the launcher shows " + shown.CStr();
        LauncherWarn(__LINE__, "    > warning: ", warning.c_str());
        state.language = shown;
        LauncherLog(__LINE__, "    > [LoadLanguage][failed]");
        return;
    }
    if (!ApplyLanguage(state, postfix.CStr()))
    {
        LauncherLog(__LINE__, "    > [LoadLanguage][failed]");
        return;
    }
    LauncherLog(__LINE__, "    > [LoadLanguage][done]");
}

bool ApplyLanguage(LauncherState& state, const char* postfix)
{
    if (postfix == nullptr || postfix[0] == '\0')
        return false;
    // The postfix names the language's script.
    if (!LauncherScript::IsSafeName(postfix))
    {
        LauncherLog(__LINE__, "  > refused language postfix: ", postfix);
        return false;
    }
    // Stored even when no locale has it, as every change is: its script
    // still runs, and the texts stay in the language they are in.
    state.language = String(postfix);
    SaveLanguage(state);
    if (!ReloadLanguage(state.language))
    {
        LauncherLog(__LINE__, "  > no locale of project.ini is named so, the texts stay: ", postfix);
        const String shown = CurrentLocaleName();
        SayInConsole(state, std::string("setlanguage: no locale has the language \"") + postfix +
                                "\"; it is saved, and the texts stay in " +
                                (shown.IsEmpty() ? std::string("the language they are in") : shown.CStr()));
    }
    TranslateCaptions(state);
    // The download's captions are templates: it fills them in again; the
    // check says again why it could not be made.
    state.download.RetakeCaptions();
    state.updateCheck.RetakeCaptions(state);
    LauncherScript::RunReported("  > CallScript On Language Change: ", "  > [CallScript On Language Change]",
                                state.language.CStr());
    LauncherLog(__LINE__, "    > [SetLanguage][done]");
    return true;
}

bool RunCurrentLanguageScript(const LauncherState& state)
{
    return LauncherScript::RunReported("  > CallScript On Current Language: ",
                                       "  > [CallScript On Current Language]", state.language.CStr())
        .empty();
}

bool LanguageCommands::SetLanguage(const char* arguments)
{
    const String postfix = arguments != nullptr ? String(arguments).TrimWhitespace() : String();
    return ApplyLanguage(GetLauncherState(), postfix.CStr());
}
