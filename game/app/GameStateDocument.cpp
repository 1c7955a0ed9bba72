/*
 * Turns the state of a running mission into a run of named elements and back. Writing asks each
 * world object in turn to add its own elements; reading walks the pull reader and hands each
 * element, by name alone, to the object that keeps such data, so nesting plays no part. The stream
 * and file functions choose a codec and wrap Write and Read. Reading does not call ClearState, so
 * a caller that wants a fresh start has to do so beforehand.
 */
#include "game/app/GameStateDocument.h"

#include "game/app/Game.h"
#include "game/app/HudMessages.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/Vec4ValueConversions.h"
#include "game/world/WorldObjects.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/SkyParameters.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/ResourceManager.h"

#include <cctype>
#include <cstring>

namespace
{
    // The header's provider certificate: the document writer decides what
    // of it the header holds.
    constexpr std::uint64_t kAllCertificateBits = ~std::uint64_t{0};

    // The table below fills these fields by position, so reordering them silently changes its
    // meaning. AddFlare takes the same values in another order, colour first.
    struct SunFlare
    {
        // Edges as fractions of the texture: 0.75, 0.5, 1, 0.75 is the cell in the last column and
        // third row of a four by four grid.
        float left, top, right, bottom;
        float size;
        float position;
        Vector4 colour;
    };

    constexpr Vector4 kWhiteFlare{1.0f, 1.0f, 1.0f, 1.0f};
    constexpr Vector4 kBlueFlare{0.05f, 0.07f, 0.1f, 1.0f};
    // Rows run by growing position, from 0 to 0.85. The first is the largest and the only white
    // one; some cells are used twice at different sizes, such as the one at 0, 0.75 with sizes
    // 0.06 and 0.15.
    constexpr SunFlare kSunFlares[] = {
        {0.0f, 0.0f, 0.75f, 0.75f, 0.4f, 0.0f, kWhiteFlare},   {0.75f, 0.5f, 1.0f, 0.75f, 0.1f, 0.2f, kBlueFlare},
        {0.0f, 0.75f, 0.25f, 1.0f, 0.06f, 0.25f, kBlueFlare},  {0.75f, 0.0f, 1.0f, 0.25f, 0.03f, 0.3f, kBlueFlare},
        {0.0f, 0.75f, 0.25f, 1.0f, 0.15f, 0.43f, kBlueFlare},  {0.5f, 0.75f, 0.75f, 1.0f, 0.1f, 0.52f, kBlueFlare},
        {0.75f, 0.25f, 1.0f, 0.5f, 0.3f, 0.7f, kBlueFlare},    {0.75f, 0.0f, 1.0f, 0.25f, 0.17f, 0.85f, kBlueFlare}};

    // Makes a new codec on each call because the reader or writer takes ownership of it. The null
    // for an unknown encoding becomes the failure result of WriteToStream and ReadStream.
    std::unique_ptr<DataCodec> CodecOf(std::int32_t encoding)
    {
        if (encoding == PT_BML)
            return std::make_unique<BinaryDataCodec>();
        if (encoding == PT_TML)
            return std::make_unique<XmlDataCodec>();
        return nullptr;
    }

    // Comparing the lengths first keeps memcmp inside both texts and stops a prefix from matching:
    // "SHIP" has 4 characters and "SHIPVECTOR" 10. Case counts.
    bool IsNamed(const String& name, const char* expected)
    {
        return name.Length() == std::strlen(expected) && std::memcmp(name.CStr(), expected, name.Length()) == 0;
    }
}

// The player is looked up once, here; a document kept while the game changes its player goes on
// with the pointer it got.
GameStateDocument::GameStateDocument(Game& game, const ShipSurroundings* surroundings)
    : GameStateDocument(game, surroundings, game.GetPlayer())
{
}

// Nothing is copied or owned: the game, the surroundings and the player must outlive this object.
GameStateDocument::GameStateDocument(Game& game, const ShipSurroundings* surroundings, Player* player)
    : game_(game), surroundings_(surroundings), player_(player)
{
}

// Read applies elements in the order they stand, so the order of the calls here is also the order
// in which a saved state is restored.
bool GameStateDocument::Write(DataWriter& writer) const
{
    // A refused header ends the work before the first element is written.
    if (writer.BeginDocument(kKind, kAllCertificateBits, kAuthor, "", kVersion, kFormat, kEngineVersion) == 0)
        return false;
    writer.BeginElement("GAME");
    writer.PushDepth();
    writer.WriteI32("chapter", game_.chapter);
    writer.WriteI32("chaptertosave", game_.chapterToSave);
    writer.WriteI32("fleetIDToSaveChapter", game_.fleetToSaveChapter);
    writer.EndElement();
    SolarSystem::Instance().Write(writer);
    FleetManager::Instance().WriteFleets(writer);
    ShipRegistry::Instance().Write(writer);
    if (player_ != nullptr)
    {
        player_->WritePlayerShip(writer);
        player_->WriteStats(writer);
    }
    PartyRelations::Instance().Write(writer);
    WorldObjects::Instance().WriteShipVectors(writer);
    HudMessages::Instance().Write(writer);
    return true;
}

// There is no result: as soon as Next returns false the loop ends, and whatever was applied up to
// then stays in the game.
void GameStateDocument::Read(DataReader& reader, bool fullState) const
{
    // Reading an element's attributes leaves the reader on the node after
    // them, which may be the next element already.
    if (!reader.Next())
        return;
    for (;;)
    {
        if (reader.GetNodeType() == DataPullNode::kElement)
        {
            ElementAttributes attributes(&reader);
            attributes.Load();
            ReadElement(attributes, fullState);
            // Goes round without Next, since Load has already moved the reader on; another step
            // here would skip an element that directly follows this one.
            continue;
        }
        if (!reader.Next())
            return;
    }
}

// MESSAGES and SHIPVECTORS empty their lists, so they must stand before their entries; a MESSAGE
// ahead of MESSAGES would be wiped again. The attributes are loaded by now, and handlers only pick
// values from them.
void GameStateDocument::ReadElement(ElementAttributes& attributes, bool fullState) const
{
    const String& name = attributes.GetElementName();
    if (IsNamed(name, "GAME"))
        ReadGame(attributes);
    else if (IsNamed(name, "SHIPVECTORS"))
        WorldObjects::Instance().ClearShipVectors();
    else if (IsNamed(name, "SHIPVECTOR"))
        WorldObjects::Instance().ReadShipVector(attributes);
    else if (IsNamed(name, "SHIP_TO_WATH"))
        ShipRegistry::Instance().AddWatched(attributes.GetInt("shiptowatchID"));
    else if (IsNamed(name, "DESTROYED_SHIP"))
        ShipRegistry::Instance().AddDestroyed(attributes.GetInt("destroyedID"), true);
    else if (IsNamed(name, "MESSAGES"))
        HudMessages::Instance().Clear();
    else if (IsNamed(name, "MESSAGE"))
        HudMessages::Instance().Read(attributes);
    else if (IsNamed(name, "PARTY"))
        PartyRelations::Instance().ReadParty(attributes);
    else if (IsNamed(name, "CONFIGPARTY"))
        PartyRelations::Instance().ReadConfigParty(attributes);
    else if (IsNamed(name, "SOLARSYSTEM2"))
        SolarSystem::Instance().ReadPlanet(attributes);
    else if (IsNamed(name, "FLEET"))
        FleetManager::Instance().ReadFleet(attributes, fullState);
    else if (IsNamed(name, "ATMOSPHERE"))
        ReadAtmosphere(attributes);
    else if (IsNamed(name, "SHIP"))
        ReadShip(attributes, fullState);
    else
        ReadPlayerElement(name, attributes, fullState);
}

// Last stop of the dispatch: a name that matches nothing here either is passed over silently, so
// unknown elements do not stop the reading.
void GameStateDocument::ReadPlayerElement(const String& name, ElementAttributes& attributes, bool fullState) const
{
    if (player_ == nullptr)
        return;
    if (IsNamed(name, "PLAYERSHIP"))
        player_->ReadPlayerShip(attributes, fullState);
    else if (IsNamed(name, "PLAYERSTATS"))
        player_->ReadStats(attributes);
    else if (IsNamed(name, "PLAYERKILLS"))
        player_->ReadKill(attributes);
}

void GameStateDocument::ReadGame(ElementAttributes& attributes) const
{
    // A document without a chapter keeps the game's current one, whereas a missing
    // fleetIDToSaveChapter resets that value to -1.
    if (attributes.Has("chapter"))
        game_.chapter = attributes.GetInt("chapter");
    game_.chapterToSave = attributes.GetInt("chaptertosave");
    game_.fleetToSaveChapter = attributes.Has("fleetIDToSaveChapter") ? attributes.GetInt("fleetIDToSaveChapter") : -1;
}

// Only tier 0 goes on to the registry; a ship with tierID 2, for example, returns at once. The
// null test also covers the dereference in the last line.
void GameStateDocument::ReadShip(ElementAttributes& attributes, bool fullState) const
{
    // Ships of a fleet's tier are the fleets' own; a ship without a record
    // cannot be built and is left out.
    if (surroundings_ == nullptr || attributes.GetInt("tierID") != 0)
        return;
    ShipRegistry::Instance().ReadShip(*surroundings_, attributes, fullState);
}

// Works in two steps: the solar system gets its colours in any case, while the picture settings
// are applied only if a started renderer with a sky exists.
void GameStateDocument::ReadAtmosphere(ElementAttributes& attributes) const
{
    const Vector4 diffuse = Vector4FromValue(attributes.GetVector("Diffuse"));
    const Vector4 specular = Vector4FromValue(attributes.GetVector("Specular"));
    const Vector4 ambient = Vector4FromValue(attributes.GetVector("Ambient"));
    // Later sun-light updates start from the mission's colours.
    SolarSystem::Instance().SetAtmosphere(diffuse, specular);
    Renderer* renderer = PeekStartedRenderer();
    Sky* sky = renderer != nullptr ? renderer->GetSky() : nullptr;
    if (sky == nullptr)
        return;
    // Works on a copy of the current parameters and sets it back whole, so settings the element
    // does not cover keep their values.
    SkyParameters parameters = sky->GetParameters();
    parameters.sunColor = diffuse;
    parameters.skySunColor = diffuse;
    parameters.sunSpecular = specular;
    parameters.skySunSpecular = specular;
    parameters.ambientColor = ambient;
    parameters.skyAmbientColor = ambient;
    parameters.bloomColor = Vector4FromValue(attributes.GetVector("Bloom"));
    parameters.hdrSMul = Vector4FromValue(attributes.GetVector("SaturationColor"));
    // Must follow the assignment of the whole vector, which would otherwise overwrite w: whatever
    // fourth value SaturationColor brings, a Saturation of 0.5 leaves w at 0.5.
    parameters.hdrSMul.w = attributes.GetFloat("Saturation");
    parameters.ssaoStrength = attributes.GetFloat("SSAO");
    parameters.colorizeClamp = Vector4FromValue(attributes.GetVector("CinemaEffectClamp"));
    // The player's picture options win over the mission's.
    parameters.flareStrength = game_.optionValues.flare;
    parameters.colorize = game_.optionValues.cinema;
    sky->SetParameters(parameters);
    if (renderer->skyBox)
        SetSunFlares(*renderer->skyBox);
}

void GameStateDocument::SetSunFlares(SkyBox& skyBox)
{
    // The sky box adds its default flares when it starts, on its first
    // draw; started first, it cannot add them behind the mission's.
    skyBox.Init();
    // Clearing first keeps the table from piling up when a further ATMOSPHERE element is read for
    // the same sky box.
    skyBox.ClearFlares();
    for (const SunFlare& flare : kSunFlares)
        skyBox.AddFlare(flare.colour, flare.left, flare.top, flare.right, flare.bottom, flare.size, flare.position);
}

std::unique_ptr<MemoryStream> GameStateDocument::WriteToStream(std::int32_t encoding) const
{
    std::unique_ptr<DataCodec> codec = CodecOf(encoding);
    if (!codec)
        return nullptr;
    auto stream = std::make_unique<MemoryStream>();
    if (!stream->Open(nullptr, 0, OpenMode::kWrite))
        return nullptr;
    // The writer works through a raw pointer to the stream, so it is closed before the stream is
    // handed to the caller.
    DataWriter writer(stream.get(), std::move(codec));
    Write(writer);
    writer.Close(false);
    return stream;
}

// True means that the codec was known and the document opened; it does not tell how many of its
// elements were recognised.
bool GameStateDocument::ReadStream(Stream& stream, std::int32_t encoding, bool fullState) const
{
    std::unique_ptr<DataCodec> codec = CodecOf(encoding);
    if (!codec)
        return false;
    DataReader reader(&stream, std::move(codec));
    if (!reader.IsOpen())
        return false;
    Read(reader, fullState);
    return true;
}

bool GameStateDocument::ReadFile(const String& path, bool fullState) const
{
    // The same encoding serves for reading the file and for parsing its bytes, so both steps agree
    // on the form.
    const std::int32_t encoding = EncodingOfPath(path);
    std::unique_ptr<MemoryStream> bytes =
        DocumentFile::Read(GetResourceManager(), path, Fleet::kMissionFileKind, encoding);
    // The null test comes first and keeps a failed read from being dereferenced.
    return bytes && ReadStream(*bytes, encoding, fullState);
}

std::int32_t GameStateDocument::EncodingOfPath(const String& path)
{
    const std::uint32_t length = path.Length();
    // At least one character must precede the suffix: "a.tml" gives PT_TML, while a bare "tml"
    // gives PT_BML. The dot itself is not tested, so "xtml" counts as well.
    if (length > 3)
    {
        const char* suffix = path.CStr() + length - 3;
        // The casts matter because tolower is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        const bool tml = std::tolower(static_cast<unsigned char>(suffix[0])) == 't' &&
                         std::tolower(static_cast<unsigned char>(suffix[1])) == 'm' &&
                         std::tolower(static_cast<unsigned char>(suffix[2])) == 'l';
        if (tml)
            return PT_TML;
    }
    return PT_BML;
}

void GameStateDocument::ClearState()
{
    WorldObjects& world = WorldObjects::Instance();
    world.Reset();
    world.ClearShipVectors();
    // The fleets and the world point at the registry's ships.
    FleetManager::Instance().Clear();
    ShipRegistry::Instance().Clear();
    HudMessages::Instance().Clear();
    SolarSystem::Instance().Clear();
    // Assigning a newly built object puts the relations back to their starting values while the
    // instance stays at its address.
    PartyRelations::Instance() = PartyRelations();
}
