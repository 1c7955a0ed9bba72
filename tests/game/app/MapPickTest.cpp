/*
 * Checks what a point on the map picks, when a jump is allowed and how the list of ships at a spot
 * becomes text. The picks run against a quest and a fleet placed a known distance from the point,
 * with x and z as the map plane. The list tests call Build with ship lines, a budget of text lines
 * and a set of translated texts, and compare the whole string.
 */
#include "game/app/MapPick.h"
#include "game/app/MapShipListText.h"
#include "game/app/QuestManager.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"

#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The manager takes ownership of the fleet; the returned reference is valid only while that
// manager keeps it.
Fleet& AddVisibleFleet(FleetManager& fleets, std::int32_t id, const Vector4& position)
{
    auto fleet = std::make_unique<Fleet>(id);
    fleet->SetParty(3);
    fleet->SetPosition(position);
    fleet->SetVisibility(1.0f);
    return fleets.AddFleet(std::move(fleet));
}

MapShipListText::Line ShipLine(const char16_t* name, std::int32_t count, std::int32_t price = 0)
{
    return MapShipListText::Line{WString(name), count, price};
}

// The count format is left unset, so Build uses its default until a test assigns one.
MapShipListText::Texts ListTexts()
{
    MapShipListText::Texts texts;
    texts.more = WString(u"more");
    texts.priceLabel = WString(u"price ");
    texts.priceSuffix = WString(u" each");
    return texts;
}
}

TEST(MapPickTest, AMarkerWithinReachWinsOverANearerFleet)
{
    QuestManager quests;
    // Its lifted marker stands at (2, 2).
    quests.AddQuest(4, 0, 0.0f, 0.0f);
    FleetManager fleets;
    Fleet& fleet = AddVisibleFleet(fleets, 9, {2.0f, 0.0f, 3.3f, 1.0f});

    // The marker is 1.4 away and the fleet only 0.1, yet the marker wins. At z = 4.0 the marker is
    // 2.0 away and out of reach, so the fleet at 0.7 is taken.
    const MapPick::Result nearMarker = MapPick::Find(quests, fleets, {2.0f, 0.0f, 3.4f, 1.0f});
    EXPECT_EQ(nearMarker.quest, quests.FindQuest(4));
    EXPECT_EQ(nearMarker.fleet, nullptr);

    const MapPick::Result pastMarker = MapPick::Find(quests, fleets, {2.0f, 0.0f, 4.0f, 1.0f});
    EXPECT_EQ(pastMarker.quest, nullptr);
    EXPECT_EQ(pastMarker.fleet, &fleet);

    // A locked fleet of any party counts; beyond its reach nothing is picked.
    fleet.SetParty(0);
    fleet.SetLocked(true);
    // The fleet stands at z = 3.3: a distance of 2.7 is still within its reach, 3.0 is not.
    EXPECT_EQ(MapPick::Find(quests, fleets, {2.0f, 0.0f, 6.0f, 1.0f}).fleet, &fleet);
    EXPECT_EQ(MapPick::Find(quests, fleets, {2.0f, 0.0f, 6.3f, 1.0f}).fleet, nullptr);
}

TEST(MapPickTest, AJumpMustLeaveTheSpotStayWithinTheRangeAndPassNoPlanet)
{
    struct Case
    {
        float distance;
        float range;
        bool pathClear;
        bool allowed;
    };
    // Both limits are exclusive: exactly 1 and exactly the range are refused, while 1.01 and 49.9
    // pass. A range of 0 therefore allows no jump.
    const Case cases[] = {{1.0f, 50.0f, true, false},  {1.01f, 50.0f, true, true},  {0.0f, 50.0f, true, false},
                          {50.0f, 50.0f, true, false}, {49.9f, 50.0f, true, true},  {10.0f, 50.0f, false, false},
                          {10.0f, 0.0f, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MapPick::IsJumpAllowed(c.distance, c.range, c.pathClear), c.allowed)
            << c.distance << " of " << c.range << (c.pathClear ? "" : " past a planet");
}

TEST(MapShipListTextTest, CountsShowFromTwoWithTheDefaultOrAPlainTranslatedFormat)
{
    MapShipListText::Texts texts = ListTexts();
    const std::vector<MapShipListText::Line> lines = {ShipLine(u"Wasp", 1), ShipLine(u"Hornet", 3)};
    // A space always parts name and count. The default format pads a single digit, hence two
    // spaces before the 3; a count of 1 is left out.
    EXPECT_EQ(WideTextOf(MapShipListText::Build(lines, 5, texts)), u"Wasp\nHornet  3");
    texts.countFormat = String("x%u");
    EXPECT_EQ(WideTextOf(MapShipListText::Build(lines, 5, texts)), u"Wasp\nHornet x3");
    // A count of four digits is grouped as every figure is; the format's
    // own text stays as it is.
    texts.countFormat = String("1024%%: %u");
    EXPECT_EQ(WideTextOf(MapShipListText::Build({ShipLine(u"Hornet", 1024)}, 5, texts)), u"Hornet 1024%: 1 024");
    texts.countFormat = String("x%u");
    // A translation that asks for anything but one number is not trusted.
    for (const char* unsafe : {"%s", "%u %u", "%n", "%100u", "no number", "%"})
    {
        texts.countFormat = String(unsafe);
        EXPECT_EQ(WideTextOf(MapShipListText::Build(lines, 5, texts)), u"Wasp\nHornet  3") << unsafe;
    }
}

TEST(MapShipListTextTest, TheLastLineTheFieldHoldsBecomesTheMoreLine)
{
    const MapShipListText::Texts texts = ListTexts();
    const std::vector<MapShipListText::Line> three = {ShipLine(u"A", 1), ShipLine(u"B", 1), ShipLine(u"C", 1)};
    struct Case
    {
        std::int32_t budget;
        std::u16string text;
    };
    // The budget's last line is kept for "more", so three ships need a budget of 4 to appear in
    // full. Even a budget of 0 gives that one line.
    const Case cases[] = {{0, u"more"}, {1, u"more"}, {2, u"A\nmore"}, {3, u"A\nB\nmore"}, {4, u"A\nB\nC"}};
    for (const Case& c : cases)
        EXPECT_EQ(WideTextOf(MapShipListText::Build(three, c.budget, texts)), c.text) << c.budget;

    // Without the key the line stays empty.
    MapShipListText::Texts withoutMore = texts;
    withoutMore.more.reset();
    // The line break stays, so the text still takes its two lines.
    EXPECT_EQ(WideTextOf(MapShipListText::Build(three, 2, withoutMore)), u"A\n");
}

// The price reads as money does on every other screen.
TEST(MapShipListTextTest, ASalvageBuyerTakesALineForItsPrice)
{
    const MapShipListText::Texts texts = ListTexts();
    // The price line counts against the budget: Station, its price and B make three lines and need
    // 4. With 2 the price line itself gives way to "more".
    const std::vector<MapShipListText::Line> lines = {ShipLine(u"Station", 1, 10250), ShipLine(u"B", 2)};
    EXPECT_EQ(WideTextOf(MapShipListText::Build(lines, 4, texts)), u"Station\nprice $10 250 each\nB  2");
    EXPECT_EQ(WideTextOf(MapShipListText::Build(lines, 3, texts)), u"Station\nprice $10 250 each\nmore");
    EXPECT_EQ(WideTextOf(MapShipListText::Build(lines, 2, texts)), u"Station\nmore");
}
