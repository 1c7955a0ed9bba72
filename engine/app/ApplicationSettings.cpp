#include "app/ApplicationSettings.h"

#include "app/UserSettingsFile.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/SystemInfo.h"

#include <cstring>
#include <utility>

namespace
{
    constexpr const char* kFileName = "app.ini";

    // The keys an element name can stand for; names match exactly.
    enum class IniKey
    {
        None,
        ScreenWidth,
        ScreenHeight,
        Stereo3D,
        FullScreen,
        VSync,
        AdapterIndex,
        SoundBackEnd,
        Quality,
        HdrKind,
    };

    IniKey KeyOf(const char* name)
    {
        static constexpr struct
        {
            const char* name;
            IniKey key;
        } kKeys[] = {
            {"ScreenWidth", IniKey::ScreenWidth}, {"ScreenHeight", IniKey::ScreenHeight},
            {"Stereo3D", IniKey::Stereo3D},       {"FullScreen", IniKey::FullScreen},
            {"VSync", IniKey::VSync},             {"AdapterIndex", IniKey::AdapterIndex},
            {"SoundBackEnd", IniKey::SoundBackEnd}, {"Quality", IniKey::Quality},
            {"HDRKind", IniKey::HdrKind},
        };
        for (const auto& entry : kKeys)
        {
            if (std::strcmp(entry.name, name) == 0)
                return entry.key;
        }
        return IniKey::None;
    }

    void WriteEmptyElement(DataWriter& writer, const char* name)
    {
        writer.BeginElement(name);
        writer.PushDepth();
        writer.EndElement();
    }

    template <typename Write, typename Value>
    void WriteValueElement(DataWriter& writer, const char* name, Write write, Value value)
    {
        writer.BeginElement(name);
        writer.PushDepth();
        (writer.*write)("value", value);
        writer.EndElement();
    }
}

bool ApplicationSettings::ReadIni(const String& path)
{
    if (path.IsEmpty())
        return false;
    const std::unique_ptr<DataReader> reader = OpenDataReader(path, PT_TML);
    if (!reader)
        return false;
    SystemInfo& info = GetSystemInfo();
    IniKey key = IniKey::None;
    while (reader->Next())
    {
        switch (reader->GetNodeType())
        {
        case DataPullNode::kDocument: saveCount_ = reader->GetDocumentInfo()->version; break;
        case DataPullNode::kElement:
        {
            const char* name = reader->GetName()->GetName().CStr();
            key = KeyOf(name);
            if (std::strcmp(name, "GameLite") == 0)
                info.SetFlag(kGameLiteInfoFlag, true);
            else if (std::strcmp(name, "FinalBuild") == 0)
                info.SetFlag(kFinalBuildInfoFlag, true);
            break;
        }
        case DataPullNode::kAttribute:
        {
            // Any attribute counts, its bytes read as the key's type.
            const DataValue& value = *reader->GetValue();
            switch (key)
            {
            case IniKey::ScreenWidth: settings_[kScreenWidthSetting] = static_cast<std::int32_t>(value.GetU32()); break;
            case IniKey::ScreenHeight:
                settings_[kScreenHeightSetting] = static_cast<std::int32_t>(value.GetU32());
                break;
            case IniKey::Stereo3D: settings_[kStereoModeSetting] = static_cast<std::int32_t>(value.GetU32()); break;
            case IniKey::FullScreen: flags_.set(kFullScreenFlag, value.GetBool()); break;
            case IniKey::VSync: flags_.set(kVSyncFlag, value.GetBool()); break;
            case IniKey::AdapterIndex: settings_[kAdapterSetting] = value.GetI32(); break;
            case IniKey::SoundBackEnd: settings_[kSoundBackEndSetting] = value.GetI32(); break;
            case IniKey::Quality: settings_[kQualitySetting] = value.GetI32(); break;
            case IniKey::HdrKind: settings_[kHdrKindSetting] = value.GetI32(); break;
            case IniKey::None: break;
            }
            break;
        }
        default: break;
        }
    }
    return true;
}

bool ApplicationSettings::WriteIni(const String& path)
{
    if (path.IsEmpty())
        return false;
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(path, PT_TML);
    if (!writer)
        return false;
    ++saveCount_;
    if (BeginUserSettingsDocument(*writer, "PROJ", saveCount_) != 0)
    {
        const SystemInfo& info = GetSystemInfo();
        writer->BeginElement("Flags");
        writer->PushDepth();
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
