#pragma once

#include "core/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <string>

class DataElement;
class ElementAttributes;
class GameSoundManager;
class KeyBindingScreen;
class OptionValues;
class Player;
class Stream;

// The player's control options and chosen language, and the profile that
// stores them: an XML data document kept as the profile part of save slot 0,
// which also carries the sound volumes of the game's sound manager.
class GameOptions
{
public:
    static constexpr float kDefaultMouseSensitivity = 0.5f;
    static constexpr const char* kProfileKind = "CUST";
    static constexpr const char* kProfileAuthor = "Velmora";
    // The provider certificate every profile carries.
    static constexpr std::uint64_t kProfileCertificate = 0x564C4D5350524F46ull;

    static GameOptions& Instance();

    // Volumes are written and read only while a sound manager is set.
    void SetSoundManager(GameSoundManager* sounds) { sounds_ = sounds; }
    // Key assignments likewise, while the assignment screen is set.
    void SetKeyBindings(KeyBindingScreen* keyBindings) { keyBindings_ = keyBindings; }
    // The picture values likewise, while they are set.
    void SetOptionValues(OptionValues* values) { values_ = values; }
    // The player's HUD values and stereo separation likewise.
    void SetPlayer(Player* player) { player_ = player; }

    // The saved profile in a write stream, or null when it cannot be opened.
    std::unique_ptr<MemoryStream> WriteProfile() const;
    // Format 3 reads the chunk form, 4 the XML form; anything else, or a
    // stream that does not load, changes nothing.
    void ReadProfile(Stream* stream, std::int32_t format);
    // Hands the profile to the save manager as the part of slot 0; false
    // while saving is held.
    bool SaveProfile() const;
    // Saves when the options changed; true when a save started. A refused
    // save keeps the options marked, so the next frame tries again.
    bool SaveIfChanged();
    bool LoadProfile() const;
    // Reads every profile part of the load the save manager finished. Why
    // nothing was read, empty when the profile was: the load does not read
    // whole, or holds no profile.
    std::string ApplyLoadedProfile();
    // While held no profile is saved: a damaged one that could not be moved
    // out of the way stays as it is.
    void HoldSaving(bool held) { savingHeld_ = held; }
    void ResetDefaults();

    std::int32_t languageIndex = -1;
    std::int32_t invert = 0;
    std::int32_t autoTargetting = 1;
    bool autoUp = true;
    bool sixAxisOn = false;
    float mouseSensitivity = kDefaultMouseSensitivity;
    std::int32_t changed = 0;

private:
    void ApplyProfileElement(const DataElement& element);
    void WriteHudValues(DataElement& data) const;
    void ReadHudValues(ElementAttributes& attributes) const;
    void WriteOptionValues(DataElement& data) const;
    void ReadOptionValues(ElementAttributes& attributes) const;

    GameSoundManager* sounds_ = nullptr;
    KeyBindingScreen* keyBindings_ = nullptr;
    OptionValues* values_ = nullptr;
    Player* player_ = nullptr;
    bool savingHeld_ = false;
};
