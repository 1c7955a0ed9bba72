#pragma once

#include "core/MemoryStream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>

class DataReader;
class DataWriter;
class ElementAttributes;
class Game;
class Player;
class SkyBox;
class Stream;
struct ShipSurroundings;

// The state of a running mission as one data document: the game's chapter
// values, the solar system, the fleets, the persistent ships, the player's
// ship and statistics, the party relations, the ship vectors and the
// on-screen messages, written in a fixed element order. The mission
// files are read by the same reader with fullState false: their ships start
// fresh, and their ATMOSPHERE sets the sky. The reader takes its document
// as untrusted. Main thread only.
class GameStateDocument
{
public:
    static constexpr const char* kKind = "CUST";
    static constexpr const char* kAuthor = "sgmgr";
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kFormat = 1;
    static constexpr std::uint32_t kEngineVersion = 42;

    // Without surroundings no ship can be built, and SHIP elements are
    // passed over; the player is the game's.
    GameStateDocument(Game& game, const ShipSurroundings* surroundings);
    // Without a player its elements are neither written nor read.
    GameStateDocument(Game& game, const ShipSurroundings* surroundings, Player* player);

    // False when the writer refuses the header.
    bool Write(DataWriter& writer) const;
    void Read(DataReader& reader, bool fullState) const;
    // encoding PT_BML or PT_TML; null for any other.
    std::unique_ptr<MemoryStream> WriteToStream(std::int32_t encoding) const;
    // False for any other encoding or a document that does not open.
    bool ReadStream(Stream& stream, std::int32_t encoding, bool fullState) const;
    // False when no copy of the file reads whole (a refused one is named on
    // stderr; see DocumentFile).
    bool ReadFile(const String& path, bool fullState) const;
    // The XML form for a name ending in "tml" (any case), else the chunk form.
    static std::int32_t EncodingOfPath(const String& path);
    // Empties what the reader fills outside the game and the player: the
    // world's objects and ship vectors, the fleets, the ship registry, the
    // messages, the planets and the party relations.
    static void ClearState();

    // The mission files' sun flares, in texture coordinates along the line
    // from the sun through the screen's centre.
    static void SetSunFlares(SkyBox& skyBox);

private:
    void ReadElement(ElementAttributes& attributes, bool fullState) const;
    void ReadGame(ElementAttributes& attributes) const;
    void ReadShip(ElementAttributes& attributes, bool fullState) const;
    void ReadAtmosphere(ElementAttributes& attributes) const;
    void ReadPlayerElement(const String& name, ElementAttributes& attributes, bool fullState) const;

    Game& game_;
    const ShipSurroundings* surroundings_;
    Player* player_;
};
