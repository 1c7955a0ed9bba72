#pragma once

#include <cstdint>

class DataWriter;
class ElementAttributes;

// How each of the eight parties regards every other one, and how each is
// shown. Party 0 is the player's side; a party mask has bit 1 << party.
// Relations: 2 same side (the diagonal), 1 hostile, 0 neutral; any other
// value is kept and saved as it is. Party numbers outside 0..7, which
// documents may carry, change nothing.
class PartyRelations
{
public:
    static constexpr int kPartyCount = 8;
    static constexpr std::int32_t kSameSide = 2;
    static constexpr std::int32_t kHostile = 1;
    static constexpr std::int32_t kNeutral = 0;
    // The colour of a party number past the table.
    static constexpr std::uint32_t kUnknownPartyColour = 0xFF880088u;

    static PartyRelations& Instance();

    PartyRelations();

    // How party a regards party b; neutral outside the table.
    std::int32_t GetRelation(int a, int b) const;
    // Bit b set when party p regards party b with value.
    std::uint8_t PartiesWithRelation(int party, std::int32_t value) const;
    // Both directions at once.
    void SetRelation(int a, int b, std::int32_t value);
    // Colour 0xFFBBGGRR from the three bytes; visible when above 0.
    void SetPartyConfig(int party, std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t visible);
    std::uint32_t GetPartyColour(int party) const;
    bool IsPartyVisible(int party) const;

    // A "PARTY" element {Party1, Party2, Relation} for every pair a < b not
    // neutral, then a "CONFIGPARTY" element {Party, R, G, B, visible} for
    // every party.
    void Write(DataWriter& writer) const;
    void ReadParty(ElementAttributes& attributes);
    void ReadConfigParty(ElementAttributes& attributes);

    // Every party on its own side and neutral to the others; the colours
    // and visibility stay.
    void ResetRelations();

private:
    static bool IsParty(int party) { return party >= 0 && party < kPartyCount; }

    std::int32_t relations_[kPartyCount][kPartyCount] = {};
    std::uint32_t colours_[kPartyCount] = {};
    bool visible_[kPartyCount] = {};
};
