/*
 * Keeps a symmetric table of how the parties regard one another, plus a packed colour and a
 * visibility flag for each. SetRelation and SetPartyConfig fill these, either directly or through
 * the two Read methods, which handle one element each. Write turns the same state back into
 * elements, leaving out neutral pairs, so a load restores a saved table only if ResetRelations has
 * run first.
 */
#include "game/world/PartyRelations.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"

PartyRelations& PartyRelations::Instance()
{
    static PartyRelations relations;
    return relations;
}

PartyRelations::PartyRelations()
{
    // Needed because the zeroed table would make each party neutral to itself; colours and
    // visibility start at 0 and false.
    ResetRelations();
}

std::int32_t PartyRelations::GetRelation(int a, int b) const
{
    return IsParty(a) && IsParty(b) ? relations_[a][b] : kNeutral;
}

std::uint8_t PartyRelations::PartiesWithRelation(int party, std::int32_t value) const
{
    if (!IsParty(party))
        return 0;
    // Just after a reset, party 0 gives 0x01 for kSameSide and 0xFE for kNeutral.
    std::uint8_t mask = 0;
    for (int other = 0; other < kPartyCount; ++other)
    {
        if (relations_[party][other] == value)
            mask = static_cast<std::uint8_t>(mask | (1u << other));
    }
    return mask;
}

void PartyRelations::SetRelation(int a, int b, std::int32_t value)
{
    if (!IsParty(a) || !IsParty(b))
        return;
    // Writing both cells keeps the table symmetric, which Write relies on when it saves just one
    // of them.
    relations_[a][b] = value;
    relations_[b][a] = value;
}

void PartyRelations::SetPartyConfig(int party, std::int32_t red, std::int32_t green, std::int32_t blue,
                                    std::int32_t visible)
{
    if (!IsParty(party))
        return;
    // Red 255, green 128, blue 0 gives 0xFF0080FF: red sits in the lowest byte and the top byte is
    // always 0xFF.
    colours_[party] = 0xFF000000u + static_cast<std::uint32_t>(blue) * 65536u +
                      static_cast<std::uint32_t>(green) * 256u + static_cast<std::uint32_t>(red);
    visible_[party] = visible > 0;
}

std::uint32_t PartyRelations::GetPartyColour(int party) const
{
    return IsParty(party) ? colours_[party] : kUnknownPartyColour;
}

bool PartyRelations::IsPartyVisible(int party) const
{
    return IsParty(party) && visible_[party];
}

void PartyRelations::Write(DataWriter& writer) const
{
    for (int a = 0; a < kPartyCount - 1; ++a)
    {
        // Starting above a visits each pair once and skips the diagonal, which is therefore not
        // saved.
        for (int b = a + 1; b < kPartyCount; ++b)
        {
            if (relations_[a][b] == kNeutral)
                continue;
            writer.BeginElement("PARTY");
            writer.PushDepth();
            writer.WriteI32("Party1", a);
            writer.WriteI32("Party2", b);
            writer.WriteI32("Relation", relations_[a][b]);
            writer.EndElement();
        }
    }
    for (int party = 0; party < kPartyCount; ++party)
    {
        // The top byte is not written, since SetPartyConfig puts it back on reading.
        const std::uint32_t colour = colours_[party];
        writer.BeginElement("CONFIGPARTY");
        writer.PushDepth();
        writer.WriteI32("Party", party);
        writer.WriteI32("R", static_cast<std::int32_t>(colour & 0xFF));
        writer.WriteI32("G", static_cast<std::int32_t>((colour >> 8) & 0xFF));
        writer.WriteI32("B", static_cast<std::int32_t>((colour >> 16) & 0xFF));
        writer.WriteI32("visible", visible_[party] ? 1 : 0);
        writer.EndElement();
    }
}

void PartyRelations::ReadParty(ElementAttributes& attributes)
{
    const std::int32_t relation = attributes.GetInt("Relation");
    const std::int32_t second = attributes.GetInt("Party2");
    const std::int32_t first = attributes.GetInt("Party1");
    // Party numbers from the element go in unchecked here because SetRelation drops those out of
    // range.
    SetRelation(first, second, relation);
}

void PartyRelations::ReadConfigParty(ElementAttributes& attributes)
{
    const std::int32_t visible = attributes.GetInt("visible");
    const std::int32_t blue = attributes.GetInt("B");
    const std::int32_t green = attributes.GetInt("G");
    const std::int32_t red = attributes.GetInt("R");
    SetPartyConfig(attributes.GetInt("Party"), red, green, blue, visible);
}

void PartyRelations::ResetRelations()
{
    for (int a = 0; a < kPartyCount; ++a)
    {
        for (int b = 0; b < kPartyCount; ++b)
            relations_[a][b] = a == b ? kSameSide : kNeutral;
    }
}
