#pragma once

#include "app/ApplicationFlags.h"
#include "core/String.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class DataValue;
struct IniKeyInfo;

// The player-adjustable start-up settings in "app.ini": screen size, stereo
// mode, adapter, full screen, vertical sync, the sound back end and the
// picture's detail (quality and HDR kind). Reading only overrides what the
// file holds; writing stores the current values. Works on the
// application's flags word and settings map, which it does not own, and
// keeps the version of the file last read or written.
class ApplicationSettings
{
public:
    using FlagWord = std::bitset<32>;
    using SettingsMap = std::map<std::int32_t, std::int32_t>;

    // Bits of the flags word and ids of the settings map kept in the file.
    static constexpr std::size_t kFullScreenFlag = 17;
    static constexpr std::size_t kVSyncFlag = 18;
    static constexpr std::int32_t kStereoModeSetting = 3;
    static constexpr std::int32_t kScreenWidthSetting = 5;
    static constexpr std::int32_t kScreenHeightSetting = 6;
    static constexpr std::int32_t kAdapterSetting = 8;
    // Written only when the settings hold it: 1 chooses OpenAL, anything
    // else XAudio2.
    static constexpr std::int32_t kSoundBackEndSetting = 11;
    // Written only when the settings hold them, as the sound back end.
    static constexpr std::int32_t kHdrKindSetting = ApplicationSetting::kHdrKind;
    static constexpr std::int32_t kQualitySetting = ApplicationSetting::kQuality;
    // A screen size beyond this in either direction is no size any
    // display or GL driver takes: the file's value is refused.
    static constexpr std::int64_t kLargestScreenSide = 16384;
    // SystemInfo flags that the file can only ever set.
    static constexpr std::size_t kGameLiteInfoFlag = 10;
    static constexpr std::size_t kFinalBuildInfoFlag = 11;

    ApplicationSettings(FlagWord& flags, SettingsMap& settings) : flags_(flags), settings_(settings) {}

    // False for an empty path or a document that cannot be opened; true
    // otherwise, also when it holds no known key. A value that does not fit
    // its key (a number beyond the key's type or range) is refused with a
    // line on stderr naming the file, key, value and range, and the setting
    // keeps what it held; so is a document that does not read whole, all of
    // it.
    bool ReadIni(const String& path);
    // Writes the next version; false, with the version kept, when no writer
    // can be opened, and false when the document is refused or the written
    // file does not take the old one's place (which then stays).
    bool WriteIni(const String& path);
    // The user's copy in the configuration folder.
    bool LoadIni();
    bool SaveIni();
    // The copy in the installation folder ("app.ini" of the root scheme),
    // which start-up reads before the user's copy.
    bool LoadInstalledIni();
    bool SaveInstalledIni();

    std::uint32_t GetSaveCount() const { return saveCount_; }
    // The file the setting was last taken from, as its line names it; empty
    // when no file gave it.
    std::string SourceOf(std::int32_t setting) const;

private:
    void TakeValue(const IniKeyInfo& key, const DataValue& value, const String& path);

    FlagWord& flags_;
    SettingsMap& settings_;
    std::map<std::int32_t, std::string> sources_;
    std::uint32_t saveCount_ = 0;
};
