/*
 * Turns the player's options into a profile document and back, and passes the profile through
 * SaveManager. Saving runs from SaveIfChanged through SaveProfile to WriteProfile, which builds
 * the document in memory; loading takes LoadProfile first and then ApplyLoadedProfile, which ends
 * in ApplyProfileElement. Sounds, player, option values and key bindings may each be absent, and
 * then their part is neither written nor read. Writer and reader share the attribute names as
 * plain strings, so a name changed on one side must change on the other.
 */
#include "game/app/GameOptions.h"

#include "game/app/GameSoundManager.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/Localisation.h"
#include "game/app/OptionValues.h"
#include "game/app/SaveManager.h"
#include "game/world/Player.h"
#include "game/world/Vec4ValueConversions.h"

#include "core/BinaryDataDocument.h"
#include "core/DataDocumentNode.h"
#include "core/ElementAttributes.h"
#include "core/HostNames.h"
#include "core/OpenMode.h"
#include "core/SystemInfo.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "vfs/DataFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kProfileVersion = 1;
constexpr std::uint32_t kProfileFormat = 1;
constexpr std::uint32_t kProfileEngine = 42;

// A stored value that is missing or no finite number leaves the current one.
bool ReadFiniteFloat(ElementAttributes& attributes, const char* name, float& value)
{
    if (!attributes.Has(name))
        return false;
    const float read = attributes.GetFloat(name);
    if (!std::isfinite(read))
        return false;
    // Written only once the number has passed both checks, so a caller can hand in the live option
    // itself, as ReadOptionValues does with flare.
    value = read;
    return true;
}

// The profile holds a slider position, and value receives what the mapping makes of it. On false,
// value is left as it was.
bool ReadSliderValue(ElementAttributes& attributes, const char* name, const OptionValues::SliderMapping& mapping,
                     float& value)
{
    float slider = 0.0f;
    if (!ReadFiniteFloat(attributes, name, slider))
        return false;
    value = mapping.ToValue(slider);
    return true;
}

// The language is stored only where the player has a choice.
bool ProfileCarriesLanguage()
{
    // Writer and reader both ask this, so where there is one language a lang stored in the profile
    // is ignored.
    return Localisation::Instance().GetCount() > 1;
}
} // namespace

GameOptions& GameOptions::Instance()
{
    static GameOptions instance;
    return instance;
}

std::unique_ptr<MemoryStream> GameOptions::WriteProfile() const
{
    XmlDataDocument document;
    auto* header = new XmlDataDocumentNode(kProfileKind, kProfileCertificate, kProfileAuthor, GetUserName().CStr(),
                                           kProfileVersion, kProfileFormat, kProfileEngine);
    document.AppendChild(header);
    auto* data = new XmlDataElement("DATA");
    if (ProfileCarriesLanguage())
    {
        data->AddI32("lang", languageIndex);
        data->AddI32("currsyslang", GetSystemInfo().GetLanguage());
    }
    if (sounds_ != nullptr)
    {
        data->AddFloat("mvol", sounds_->GetMusicVolume());
        data->AddFloat("svol", sounds_->GetEffectsVolume());
        data->AddFloat("lvol", sounds_->GetLectorVolume());
    }
    data->AddI32("autoTargetting", autoTargetting);
    data->AddI32("invert", invert);
    data->AddI32("autoUp", autoUp ? 1 : 0);
    data->AddI32("sixAxisOn", sixAxisOn ? 1 : 0);
    data->AddFloat("mouseSensitivity", mouseSensitivity);
    if (player_ != nullptr)
        WriteHudValues(*data);
    if (values_ != nullptr)
        WriteOptionValues(*data);
    if (keyBindings_ != nullptr)
        keyBindings_->WriteBindings(*data);
    header->AppendChild(data);

    auto stream = std::make_unique<MemoryStream>();
    // A stream that does not open gives null, which SaveProfile reports as a failed save.
    if (!stream->Open(nullptr, 0, OpenMode::kWrite))
        return nullptr;
    document.Save(stream.get());
    return stream;
}

void GameOptions::ReadProfile(Stream* stream, std::int32_t format)
{
    std::unique_ptr<DataDocument> document;
    // The part's format picks the parser: SaveProfile writes PT_TML, and PT_BML is read as well.
    // Any other format leaves the document empty, and then, as with a null stream or a failed
    // load, the options stay untouched.
    if (format == PT_BML)
        document = std::make_unique<BinaryDataDocument>();
    else if (format == PT_TML)
        document = std::make_unique<XmlDataDocument>();
    if (!document || stream == nullptr || document->Load(stream) != 1)
        return;
    for (DataNode* top = document->GetFirstChild(); top != nullptr; top = top->GetNextSibling())
    {
        if (top->AsDocumentNode() == nullptr)
            continue;
        // DATA elements are looked for directly below a document node and no deeper. Should there
        // be several, they are applied in order.
        for (DataNode* node = top->GetFirstChild(); node != nullptr; node = node->GetNextSibling())
        {
            const DataElement* element = node->AsElement();
            if (element != nullptr && std::strcmp(element->GetName().CStr(), "DATA") == 0)
                ApplyProfileElement(*element);
        }
    }
}

void GameOptions::ApplyProfileElement(const DataElement& element)
{
    ElementAttributes attributes(&element);
    if (ProfileCarriesLanguage())
    {
        // The index is taken first because the language check after it may overrule it: a lang of
        // 2 saved under system language 1 ends as -1 when the system now reports 3. Without
        // currsyslang the stored lang stands.
        if (attributes.Has("lang"))
            languageIndex = attributes.GetInt("lang");
        // A profile written under another system language lets the player
        // choose again.
        if (attributes.Has("currsyslang") && attributes.GetInt("currsyslang") != GetSystemInfo().GetLanguage())
            languageIndex = -1;
    }
    autoTargetting = attributes.GetInt("autoTargetting");
    if (sounds_ != nullptr)
    {
        // A volume missing from the profile leaves the present one. lvol is also brought into 0 to
        // 1, so a stored 1.4 is set as 1.
        if (attributes.Has("mvol"))
            sounds_->SetMusicVolume(attributes.GetFloat("mvol"));
        if (attributes.Has("svol"))
            sounds_->SetEffectsVolume(attributes.GetFloat("svol"));
        if (attributes.Has("lvol"))
            sounds_->SetLectorVolume(std::clamp(attributes.GetFloat("lvol"), 0.0f, 1.0f));
    }
    invert = attributes.GetInt("invert");
    autoUp = attributes.GetInt("autoUp") != 0;
    sixAxisOn = attributes.GetInt("sixAxisOn") != 0;
    mouseSensitivity = attributes.GetFloat("mouseSensitivity");
    if (player_ != nullptr)
        ReadHudValues(attributes);
    if (values_ != nullptr)
        ReadOptionValues(attributes);
    if (keyBindings_ != nullptr)
        keyBindings_->LoadBindings(element);
}

// Needs player_, which WriteProfile checks before the call. Each ToSlider must use the same
// mapping as its counterpart in ReadHudValues, or a value would shift with each save and load.
void GameOptions::WriteHudValues(DataElement& data) const
{
    // The HUD values are kept as the positions of their sliders.
    data.AddFloat("hudd", OptionValues::kHudDistanceSlider.ToSlider(player_->GetHudDistance()));
    data.AddFloat("huds", OptionValues::kHudScaleSlider.ToSlider(player_->GetHudScale()));
    data.AddFloat("huda", OptionValues::kHudAlphaSlider.ToSlider(player_->GetHudAlpha()));
    // Stored as the plain value with no slider behind it, so it is read back through
    // ReadFiniteFloat and not ReadSliderValue.
    data.AddFloat("stereoseparation", player_->GetStereoSeparation());
}

void GameOptions::ReadHudValues(ElementAttributes& attributes) const
{
    // A profile from before these values were kept leaves them as they are.
    float value = 0.0f;
    // value is reused for all four reads; each setter runs only after its own read succeeded, so a
    // leftover from the one before is not applied.
    if (ReadSliderValue(attributes, "hudd", OptionValues::kHudDistanceSlider, value))
        player_->SetHudDistance(value);
    if (ReadSliderValue(attributes, "huds", OptionValues::kHudScaleSlider, value))
        player_->SetHudScale(value);
    if (ReadSliderValue(attributes, "huda", OptionValues::kHudAlphaSlider, value))
        player_->SetHudAlpha(value);
    if (ReadFiniteFloat(attributes, "stereoseparation", value))
        player_->SetStereoSeparation(value);
}

void GameOptions::WriteOptionValues(DataElement& data) const
{
    data.AddFloat("flare", values_->flare);
    data.AddVector("cinema", Vec4ValueFrom(values_->cinema));
}

// Can be const because it changes what values_ points to and no member of this object.
void GameOptions::ReadOptionValues(ElementAttributes& attributes) const
{
    // A profile from before these values were kept leaves them as they are.
    ReadFiniteFloat(attributes, "flare", values_->flare);
    if (attributes.Has("cinema"))
    {
        // The vector is taken whole or not at all: if one of its four components is not finite,
        // the present cinema stays.
        const Vec4Value cinema = attributes.GetVector("cinema");
        if (std::isfinite(cinema.x) && std::isfinite(cinema.y) && std::isfinite(cinema.z) && std::isfinite(cinema.w))
            values_->cinema = Vector4FromValue(cinema);
    }
}

bool GameOptions::SaveProfile() const
{
    // A held save counts as failed, so SaveIfChanged keeps its mark and a later call tries again.
    if (savingHeld_)
        return false;
    std::unique_ptr<MemoryStream> stream = WriteProfile();
    if (!stream)
        return false;
    SaveManager& saves = SaveManager::Instance();
    // The list must be filled before the manager is told to save. The stream is moved into its
    // part, so this method no longer owns it afterwards.
    SavePartList& parts = saves.NewParts();
    parts.push_back(SavePart{SavePart::kProfile, PT_TML, std::move(stream)});
    return saves.SaveProfile();
}

bool GameOptions::SaveIfChanged()
{
    if (changed == 0)
        return false;
    if (!SaveProfile())
        return false;
    // Cleared only after the save was accepted. A false result therefore means either that nothing
    // had changed or that the change is still waiting to be saved.
    changed = 0;
    return true;
}

// Changes no option by itself; the loaded data takes effect in ApplyLoadedProfile.
bool GameOptions::LoadProfile() const
{
    return SaveManager::Instance().LoadProfile();
}

// Returns the reason when the loaded data cannot be parsed or holds no profile, and an empty
// string otherwise.
std::string GameOptions::ApplyLoadedProfile()
{
    SaveManager& saves = SaveManager::Instance();
    if (!saves.ParseLoaded())
        return saves.GetLoadFault();
    SavePartList& parts = *saves.GetParts();
    // Checked before anything is applied, because the loop below would pass over data without a
    // profile part in silence.
    if (std::none_of(parts.begin(), parts.end(), [](const SavePart& part) { return part.kind == SavePart::kProfile; }))
        return "it holds no profile";
    for (SavePart& part : parts)
    {
        if (part.kind == SavePart::kProfile)
            ReadProfile(part.stream.get(), part.format);
    }
    return {};
}

// Covers these three options, the player's HUD options and the volumes; language, invert, mouse
// sensitivity and key bindings keep their present values.
void GameOptions::ResetDefaults()
{
    autoTargetting = 1;
    autoUp = true;
    sixAxisOn = false;
    if (player_ != nullptr)
        player_->ResetHudOptions();
    if (sounds_ != nullptr)
        sounds_->ResetVolumes();
}
