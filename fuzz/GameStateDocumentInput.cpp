#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "game/app/Game.h"
#include "game/app/GameStateDocument.h"
#include "game/app/HudMessages.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Player.h"
#include "game/world/PlayerHost.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "vfs/DataFormat.h"

#include <memory>
#include <vector>

namespace
{
constexpr const char* kGameStateReader = "GameStateDocument";
// The record every SHIP element of the corpus names.
constexpr std::int32_t kShipRecord = 1;

// Nothing is heard, nothing rumbles and no message is shown.
struct QuietGame : WorldSoundPlayer, PlayerHost, HudMessageSink
{
    void PlaySound(std::int32_t) override {}
    void PlaySoundAt(const Vector4&, const Vector4&, std::int32_t) override {}
    void UpdateLoopSound(LoopSoundHandle&, const Vector4&, const Vector4&, const Vector4&, std::int32_t, bool,
                         float) override
    {
    }
    void StopVoice(LoopSoundHandle&) override {}

    bool IsPadConnected() const override { return false; }
    void RumblePad(float, float) override {}
    bool IsPitchInverted() const override { return false; }
    bool IsAutoUpOn() const override { return false; }
    void ResetSteeringInput() override {}
    void SelectEnginePackage(std::int32_t) override {}
    void SetEngineSound(float, float) override {}
    void EarnAchievement(std::int32_t) override {}
    HudMessageSink& GetHudMessages() override { return *this; }

    void Add(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, float, bool) override {}
    bool Contains(std::int32_t) const override { return false; }
    void RemoveAll(std::int32_t) override {}
    void Clear() override {}
};

// A ship record without a model, so that SHIP elements build ships whose
// saved state is read, and an empty resource root, so that no file a
// document names is found.
void ReadShipRecord()
{
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    {
        DataWriter writer(&stream, std::make_unique<BinaryDataCodec>());
        writer.BeginDocument("PARA", 1, "fuzz", "", 1, 1, 1);
        writer.BeginElement("SHIP");
        writer.PushDepth();
        writer.WriteI32("ID", kShipRecord);
        writer.WriteFloat("HP", 100.0f);
        writer.WriteFloat("scale", 1.0f);
        writer.WriteFloat("collision_radius", 5.0f);
        writer.EndElement();
        writer.Close(false);
    }
    ParameterDatabase::Instance().ReadBytes(static_cast<const std::uint8_t*>(stream.GetData()), stream.Size(), false,
                                            false);
}

// The fleets of a save build their saved ships from the same bytes, as the
// load's end and the mission's start have them do.
void LoadSavedFleetShips(const std::uint8_t* data, std::size_t size, std::int32_t encoding,
                         const ShipSurroundings& surroundings)
{
    FleetManager& manager = FleetManager::Instance();
    manager.SetShipSurroundings(&surroundings);
    manager.SetSavedStateSource([=](SavedGameState& state) {
        state.bytes = data;
        state.length = static_cast<std::uint32_t>(size);
        state.format = encoding;
        return true;
    });
    std::vector<Fleet*> fleets;
    for (const std::unique_ptr<Fleet>& fleet : manager.GetFleets())
        fleets.push_back(fleet.get());
    manager.LoadShipsOf(fleets);
    manager.SetSavedStateSource({});
    manager.SetShipSurroundings(nullptr);
}

// Reads the bytes as a game-state document in both encodings, as a save and
// as a mission file, then writes the state read in that encoding again; a
// save's fleets build their ships. Returns the ships built and the bytes
// written.
std::uint32_t ReadGameStateDocument(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kGameStateReader);
    if (!ready)
        return 0;
    if (ParameterDatabase::Instance().FindShip(kShipRecord) == nullptr)
        ReadShipRecord();
    QuietGame quiet;
    EffectPools effects;
    EffectPool explosions{effects};
    const ShipSurroundings surroundings{WorldObjects::Instance(), quiet, effects, explosions};
    std::uint32_t total = 0;
    for (const std::int32_t encoding : {PT_BML, PT_TML})
    {
        for (const bool fullState : {true, false})
        {
            Game game;
            Player player{quiet, WorldObjects::Instance()};
            const GameStateDocument document{game, &surroundings, &player};
            MemoryStream stream;
            if (stream.Open(data, size, OpenMode::kRead) && document.ReadStream(stream, encoding, fullState))
            {
                if (fullState)
                    LoadSavedFleetShips(data, size, encoding, surroundings);
                total += static_cast<std::uint32_t>(ShipRegistry::Instance().GetShips().size());
                const std::unique_ptr<MemoryStream> written = document.WriteToStream(encoding);
                if (!written)
                    FuzzFailure("a game state read could not be written again");
                total += static_cast<std::uint32_t>(written->Size());
            }
            player.Release();
            GameStateDocument::ClearState();
        }
    }
    explosions.HideAll();
    return total;
}

const FuzzReaderRegistration gameStateDocumentRegistration(kGameStateReader, ReadGameStateDocument);
} // namespace
