#include "support/DemoSetGameTest.h"

#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/HudQuads.h"
#include "velmora/DemoRecordIds.h"

#include "ui/Sprite2D.h"

#include <gtest/gtest.h>

namespace
{
// The strategic map in the first chapter's flight.
class DemoSetMapTest : public DemoSetGameTest
{
protected:
    static bool InsidePanel(const StrategicMap& map, const StrategicMap::Point& point)
    {
        const StrategicMap::Point& at = map.GetPanelPosition();
        const StrategicMap::Point& size = map.GetPanelSize();
        return point.x > at.x && point.x < at.x + size.x && point.y > at.y && point.y < at.y + size.y;
    }

    static std::uint32_t DepthOf(std::int32_t quad) { return HudQuads::Instance().GetSprite(quad)->GetDepth(); }
};
} // namespace

// Zoomed out with the wheel, the map shows the sun, the planet and the moon
// inside its panel, in front of the panel's chart; the side panel's texts
// and buttons lie beside the map, not on it.
TEST_F(DemoSetMapTest, TheWheelZoomsOutToTheSolarSystemAndTheSidePanelStaysBesideTheMap)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    StrategicMap& map = StrategicMap::Instance();
    ASSERT_TRUE(map.IsOpen());
    ASSERT_EQ(map.GetIcons().size(), 3u);
    const float startZoom = map.GetZoom();
    for (int notch = 0; notch < 20; ++notch)
        Frame(kFlightFrameSeconds, [&] { mouse->OnWheel(Mouse::kWheelVertical, -1.0f); });
    EXPECT_GT(map.GetZoom(), 2.0f * startZoom);
    for (const StrategicMap::Icon& icon : map.GetIcons())
    {
        EXPECT_TRUE(InsidePanel(map, map.WorldToScreen({icon.worldX, 0.0f, icon.worldZ, 0.0f}))) << icon.quadId;
        EXPECT_LT(DepthOf(icon.quadId), DepthOf(map.GetBackgroundQuad())) << icon.quadId;
    }
    EXPECT_LT(DepthOf(DemoRecordIds::kPlayerMapQuad), DepthOf(map.GetBackgroundQuad()));
    EXPECT_LT(DepthOf(map.GetCursorQuad()), DepthOf(map.GetBackgroundQuad()));

    const InterfaceScreen& screen = *InterfaceManager::Instance().FindScreen(kMapScreen);
    const float mapLeft = map.GetPanelPosition().x;
    std::size_t beside = 0;
    for (std::size_t index = 0; index < screen.buttons.GetCount(); ++index)
    {
        const InterfaceButton& button = *screen.buttons.GetAt(index);
        if (!button.shown || button.caption.IsEmpty())
            continue;
        ++beside;
        EXPECT_GE(button.x, 0.0f) << std::string(button.text.CStr());
        EXPECT_LE(button.x + button.w, mapLeft) << std::string(button.text.CStr());
    }
    // The title, the five names of the legend, the quest log and close.
    EXPECT_GE(beside, 8u);
}
