/*
 * Reads and writes the settings file with the screen size, full screen and the like, both the
 * user's copy and the installed one. ReadIni pulls nodes from the document, looks each element up
 * in the kIniKeys table and hands its attributes to TakeValue, which puts booleans into the flags
 * word and numbers into the settings map, both shared with the application. WriteIni writes the
 * same keys back under a version one higher than the last. For each number taken, the file it came
 * from is remembered for SourceOf.
 */
#include "app/ApplicationSettings.h"

#include "app/UserSettingsFile.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

#include "core/DataReader.h"
#include "core/DataValue.h"
#include "core/DataWriter.h"
#include "core/SystemInfo.h"
#include "core/ValueText.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
    constexpr const char* kFileName = "app.ini";

    // Held in 64 bits so that a U32 value can be compared before it is narrowed: 4294967295 stays
    // above 2147483647 and is refused instead of turning into -1.
    constexpr std::int64_t kIniInt32Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kIniInt32Highest = std::numeric_limits<std::int32_t>::max();
    // Fillers for the column that a row does not use. Setting ids start at 1, and bit 32 is one
    // past the last flag.
    constexpr std::int32_t kIniNoSetting = 0;
    constexpr std::size_t kIniNoFlag = 32;
} // namespace

// A key's name, the type its value is read as, the setting or flag bit it
// goes to and the values it takes.
struct IniKeyInfo
{
    const char* name;
    ValueType type;
    std::int32_t setting;
    std::size_t flag;
    // Both ends are included. They are checked for numbers; the limits of a BOL row are not looked
    // at.
    std::int64_t lowest;
    std::int64_t highest;
};

namespace
{
    // A key is read once it has a row here, but WriteIni names its keys itself, so a new row also
    // needs a line there to be saved.
    constexpr IniKeyInfo kIniKeys[] = {
        {"ScreenWidth", ValueType::U32, ApplicationSettings::kScreenWidthSetting, kIniNoFlag, 0,
         ApplicationSettings::kLargestScreenSide},
        {"ScreenHeight", ValueType::U32, ApplicationSettings::kScreenHeightSetting, kIniNoFlag, 0,
         ApplicationSettings::kLargestScreenSide},
        {"Stereo3D", ValueType::U32, ApplicationSettings::kStereoModeSetting, kIniNoFlag, 0, kIniInt32Highest},
        {"FullScreen", ValueType::BOL, kIniNoSetting, ApplicationSettings::kFullScreenFlag, 0, 1},
        {"VSync", ValueType::BOL, kIniNoSetting, ApplicationSettings::kVSyncFlag, 0, 1},
        {"AdapterIndex", ValueType::I32, ApplicationSettings::kAdapterSetting, kIniNoFlag, kIniInt32Lowest,
         kIniInt32Highest},
        {"SoundBackEnd", ValueType::I32, ApplicationSettings::kSoundBackEndSetting, kIniNoFlag, kIniInt32Lowest,
         kIniInt32Highest},
        {"Quality", ValueType::I32, ApplicationSettings::kQualitySetting, kIniNoFlag, kIniInt32Lowest,
         kIniInt32Highest},
        {"HDRKind", ValueType::I32, ApplicationSettings::kHdrKindSetting, kIniNoFlag, kIniInt32Lowest,
         kIniInt32Highest},
    };

    // Names match exactly.
    const IniKeyInfo* IniKeyOf(const char* name)
    {
        for (const auto& entry : kIniKeys)
        {
            if (std::strcmp(entry.name, name) == 0)
                return &entry;
        }
        return nullptr;
    }

    // The value's bytes read as the key's type, whatever the type the file
    // gave it.
    std::int64_t IniNumber(const DataValue& value, ValueType type)
    {
        return type == ValueType::U32 ? std::int64_t{value.GetU32()} : std::int64_t{value.GetI32()};
    }

    std::string IniValueText(const DataValue& value)
    {
        const String& text = value.GetStringValue();
        return QuotedValueText({text.CStr(), text.Length()});
    }

    // The file as the player finds it on disk, else as the game names it.
    std::string IniFileName(const String& path)
    {
        const String physical = GetResourceManager().GetPhysicalPath(path);
        return physical.IsEmpty() ? path.CStr() : physical.CStr();
    }

    void WriteEmptyElement(DataWriter& writer, const char* name)
    {
        writer.BeginElement(name);
        writer.PushDepth();
        writer.EndElement();
    }

    // The member pointer picks the typed write call, so one helper serves WriteBool, WriteU32 and
    // WriteI32.
    template <typename Write, typename Value>
    void WriteValueElement(DataWriter& writer, const char* name, Write write, Value value)
    {
        writer.BeginElement(name);
        writer.PushDepth();
        (writer.*write)("value", value);
        writer.EndElement();
    }
} // namespace

// Values are laid over those already held: a key that the file lacks keeps its value, so of two
// files read in turn the later one wins. True means that the file could be opened, even when
// reading broke off part way.
bool ApplicationSettings::ReadIni(const String& path)
{
    if (path.IsEmpty())
        return false;
    const std::unique_ptr<DataReader> reader = OpenDataReader(path, PT_TML);
    if (!reader)
        return false;
    SystemInfo& info = GetSystemInfo();
    // Carries over from an element node to the attribute nodes after it. For ScreenWidth with
    // 1280, the element sets this to its row and the attribute then stores 1280; an element not in
    // the table sets it to null, so its attributes are skipped.
    const IniKeyInfo* key = nullptr;
    while (reader->Next())
    {
        switch (reader->GetNodeType())
        {
        // The next WriteIni counts on from the version read: after version 7 it writes 8.
        case DataPullNode::kDocument: saveCount_ = reader->GetDocumentInfo()->version; break;
        case DataPullNode::kElement:
        {
            const char* name = reader->GetName()->GetName().CStr();
            key = IniKeyOf(name);
            // These two count by their presence alone: reading sets the flag, and an absent
            // element does not clear it.
            if (std::strcmp(name, "GameLite") == 0)
                info.SetFlag(kGameLiteInfoFlag, true);
            else if (std::strcmp(name, "FinalBuild") == 0)
                info.SetFlag(kFinalBuildInfoFlag, true);
            break;
        }
        case DataPullNode::kAttribute:
            // Any attribute counts, its bytes read as the key's type.
            if (key != nullptr)
                TakeValue(*key, *reader->GetValue(), path);
            break;
        default: break;
        }
    }
    const std::string failure = reader->GetFailure();
    if (!failure.empty())
        std::fprintf(stderr, "Settings file [%s] not read: %s; the settings before it are kept\n",
                     IniFileName(path).c_str(), failure.c_str());
    return true;
}

void ApplicationSettings::TakeValue(const IniKeyInfo& key, const DataValue& value, const String& path)
{
    if (key.type == ValueType::BOL)
    {
        flags_.set(key.flag, value.GetBool());
        return;
    }
    const std::int64_t number = IniNumber(value, key.type);
    // A refused number leaves both maps untouched, so SourceOf goes on naming the file of the last
    // number accepted.
    if (value.fitsType && number >= key.lowest && number <= key.highest)
    {
        settings_[key.setting] = static_cast<std::int32_t>(number);
        sources_[key.setting] = IniFileName(path);
        return;
    }
    // The file's own number, as far as it reads, tells the player what
    // was wrong with it.
    const auto held = settings_.find(key.setting);
    const std::string kept =
        held != settings_.end() ? "it stays " + std::to_string(held->second) : "the default is used";
    std::fprintf(stderr, "Settings file [%s]: %s %s is out of range (%lld to %lld); %s\n", IniFileName(path).c_str(),
                 key.name, IniValueText(value).c_str(), static_cast<long long>(key.lowest),
                 static_cast<long long>(key.highest), kept.c_str());
}

std::string ApplicationSettings::SourceOf(std::int32_t setting) const
{
    const auto found = sources_.find(setting);
    return found != sources_.end() ? found->second : std::string();
}

bool ApplicationSettings::WriteIni(const String& path)
{
    if (path.IsEmpty())
        return false;
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(path, PT_TML);
    if (!writer)
        return false;
    // Counted up as soon as the file is open, so a save that fails afterwards still uses up a
    // number.
    ++saveCount_;
    if (BeginUserSettingsDocument(*writer, "PROJ", saveCount_) != 0)
    {
        const SystemInfo& info = GetSystemInfo();
        writer->BeginElement("Flags");
        writer->PushDepth();
        // Written when set and left out otherwise, since ReadIni takes the mere element as on.
        // FullScreen and VSync carry a value, so that off is stored too.
        if (info.GetFlag(kGameLiteInfoFlag))
            WriteEmptyElement(*writer, "GameLite");
        if (info.GetFlag(kFinalBuildInfoFlag))
            WriteEmptyElement(*writer, "FinalBuild");
        WriteValueElement(*writer, "FullScreen", &DataWriter::WriteBool, flags_.test(kFullScreenFlag));
        WriteValueElement(*writer, "VSync", &DataWriter::WriteBool, flags_.test(kVSyncFlag));
        writer->EndElement();

        writer->BeginElement("Tags");
        writer->PushDepth();
        // A setting never set is written, and from now on held, as 0.
        WriteValueElement(*writer, "ScreenWidth", &DataWriter::WriteU32,
                          static_cast<std::uint32_t>(settings_[kScreenWidthSetting]));
        WriteValueElement(*writer, "ScreenHeight", &DataWriter::WriteU32,
                          static_cast<std::uint32_t>(settings_[kScreenHeightSetting]));
        WriteValueElement(*writer, "Stereo3D", &DataWriter::WriteU32,
                          static_cast<std::uint32_t>(settings_[kStereoModeSetting]));
        WriteValueElement(*writer, "AdapterIndex", &DataWriter::WriteI32, settings_[kAdapterSetting]);
        // Left out while never set, so that the next reading still finds them absent and the
        // default applies; a written 0 would read back as a choice.
        const std::pair<std::int32_t, const char*> heldOnly[] = {
            {kSoundBackEndSetting, "SoundBackEnd"}, {kQualitySetting, "Quality"}, {kHdrKindSetting, "HDRKind"}};
        for (const auto& [setting, name] : heldOnly)
        {
            const auto held = settings_.find(setting);
            if (held != settings_.end())
                WriteValueElement(*writer, name, &DataWriter::WriteI32, held->second);
        }
        writer->EndElement();
    }
    // A refused header or a file that did not take the old one's place is
    // no save.
    return writer->Close(true) != 0;
}

// LoadIni and SaveIni build the same path, so what one writes is what the other reads.
bool ApplicationSettings::LoadIni()
{
    return ReadIni(UserSettingsPath(kFileName));
}

bool ApplicationSettings::SaveIni()
{
    return WriteIni(UserSettingsPath(kFileName));
}

bool ApplicationSettings::LoadInstalledIni()
{
    return ReadIni(String(kFileName));
}

bool ApplicationSettings::SaveInstalledIni()
{
    return WriteIni(String(kFileName));
}
