/*
 * Fills the engine's own settings objects with the demo set's values and lets each save itself as
 * a start-up document. The folder argument is not used: the files go through the global resource
 * manager, so its root folder must be set before Write is called. The four documents are written
 * one after another, and the first failure skips the rest but leaves the files already written.
 */
#include "StartupFilesWriter.h"

#include "app/ApplicationSettings.h"
#include "app/ProjectLocales.h"
#include "app/ProjectSettings.h"
#include "core/ResourceExtensionTable.h"
#include "core/ResourceKind.h"
#include "core/SystemInfo.h"
#include "vfs/ResourceExtensions.h"
#include "vfs/ResourceManager.h"

#include <cstdint>

namespace
{
    // One row of the extension table. The kind is held by name and turned into its number only
    // when the table is written; several rows may share a kind, as dds and png do.
    struct ExtensionEntry
    {
        const char* kind;
        const char* extension;
        const char* description;
    };

    // The kinds of file the set and the game's data use.
    constexpr ExtensionEntry kExtensions[] = {
        {"RTA_TEXTURE", "dds", "DirectDraw surface"},
        {"RTA_TEXTURE", "png", "Portable network graphics"},
        {"RTA_SOUND", "wav", "Wave sound"},
        {"RTA_MUSIC", "ogg", "Ogg Vorbis music"},
        {"RTA_MUSIC", "mp3", "MPEG audio layer 3"},
        {"RTA_ANIM", "ani", "Animation"},
        {"RTA_PHYSICS", "PHR", "Physics shapes"},
        {"RTA_MOVIE", "wmv", "Windows media video"},
        {"RTA_MOVIE", "ogv", "Ogg Theora video"},
        {"RTC_FONT", "ttf", "TrueType font"},
        {"RTC_FONT", "otf", "OpenType font"},
        {"RTC_TRANSLATE", "lan", "Translation table"},
        {"RTC_FX", "prt", "Particle effect"},
        {"RTV_MODULE", "mod", "Pack manifest"},
        {"RTT_CONFIG", "ini", "Configuration"},
    };
}

bool StartupFilesWriter::Write(const DemoSetFolder&)
{
    // A manager that read no vfs.ini writes one without links or packs and
    // with the default DLC mode: the game's files all lie in the root folder.
    return WriteApplicationSettings() && GetResourceManager().WriteVfsIni(String("vfs.ini")) &&
           WriteResourceExtensions() && WriteProjectSettings();
}

bool StartupFilesWriter::WriteApplicationSettings()
{
    ApplicationSettings::FlagWord flags;
    ApplicationSettings::SettingsMap settings;
    flags.set(ApplicationSettings::kFullScreenFlag, false);
    flags.set(ApplicationSettings::kVSyncFlag, true);
    settings[ApplicationSettings::kScreenWidthSetting] = kScreenWidth;
    settings[ApplicationSettings::kScreenHeightSetting] = kScreenHeight;
    settings[ApplicationSettings::kStereoModeSetting] = 0;
    settings[ApplicationSettings::kAdapterSetting] = 0;
    settings[ApplicationSettings::kSoundBackEndSetting] = kSoundBackEnd;
    // The document names the application as its author, as the game's own
    // saves of the file do.
    GetSystemInfo().SetApplicationName(kApplicationName);
    // The application name has to be set before this call, since the save puts it into the
    // document.
    return ApplicationSettings(flags, settings).SaveInstalledIni();
}

bool StartupFilesWriter::WriteProjectSettings()
{
    ProjectLocales* locales = ProjectLocales::Instance();
    if (locales == nullptr)
        return false;
    // WriteIni is given nothing but a file name, so the locale reaches the document through this
    // shared instance and must be added first.
    locales->Add(String(kLocale), String(kLocaleDefinitionFile));
    const bool written = ProjectSettings().WriteIni(String(ProjectSettings::kFileName));
    // The result is kept in a variable so that the instance is deleted whether or not the write
    // succeeded.
    ProjectLocales::DeleteInstance();
    return written;
}

bool StartupFilesWriter::WriteResourceExtensions()
{
    ResourceExtensionTable table;
    for (const ExtensionEntry& entry : kExtensions)
    {
        const std::uint32_t kind = FindResourceKind(entry.kind);
        // Kind 0 means that the name is unknown. One bad row fails the whole step before anything
        // is written, so no partial table reaches the disk.
        if (kind == 0 || !table.Add(kind, entry.extension, entry.description))
            return false;
    }
    return ResourceExtensions(table).WriteIni();
}
