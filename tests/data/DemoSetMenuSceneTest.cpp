#include "support/DemoSetGameTest.h"

#include "core/VectorMath.h"
#include "render/Camera.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr std::int32_t kGameOverMenuButton = 50;
constexpr std::int32_t kGameMenuMainMenuButton = 53;
constexpr float kWindowAspect = 1280.0f / 720.0f;

// The scene's fighters the renderer's camera shows in the player's
// 1280x720 window: those whose centre its view volume holds.
std::vector<std::int32_t> FightersInView()
{
    Camera view = *PeekStartedRenderer()->camera;
    view.aspect = kWindowAspect;
    view.dirty = true;
    view.Update();
    std::vector<std::int32_t> shown;
    for (const Ship* ship : WorldObjects::Instance().GetShips())
    {
        Vector4 centre = ship->GetEntity()->position;
        centre.w = 1.0f;
        if (ship->GetShipId() != DemoRecordIds::kHomeCarrier &&
            ClipOutcode(TransformRowVector(centre, view.viewProjectionMatrix)) == 0)
            shown.push_back(ship->GetShipId());
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

void ExpectSameAxes(const Vector4& seen, const Vector4& first, const char* what)
{
    EXPECT_FLOAT_EQ(seen.x, first.x) << what;
    EXPECT_FLOAT_EQ(seen.y, first.y) << what;
    EXPECT_FLOAT_EQ(seen.z, first.z) << what;
}
} // namespace

// The main menu's background scene as the player sees it: each way back
// from a mission shows the fly-by where the first visit showed it, not
// from wherever the mission left the camera.
class DemoSetMenuSceneTest : public DemoSetGameTest
{
protected:
    // The main menu met first, the first chapter started from it and flown
    // until its goal is armed, the way back, and the menu's view again.
    void ExpectTheFirstVisitsViewAfter(const std::function<void()>& backToTheMainMenu)
    {
        StartTheGame();
        RunToTheMainMenu();
        ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
        const Camera firstVisit = *PeekStartedRenderer()->camera;
        const std::vector<std::int32_t> firstFighters = FightersInView();
        ASSERT_FALSE(firstFighters.empty());

        ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
        ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
        game.GetPlayer()->GetShip()->SetImmune(true);
        for (int frame = 0; frame < 4 * 30; ++frame)
            Frame(kFlightFrameSeconds);
        ASSERT_NO_FATAL_FAILURE(backToTheMainMenu());
        ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu));
        for (int frame = 0; frame < 30; ++frame)
            Frame(kFlightFrameSeconds);

        // The fighters fly, so the view holds fighters, not the same ones.
        EXPECT_FALSE(FightersInView().empty());
        const Camera& back = *PeekStartedRenderer()->camera;
        ExpectSameAxes(back.position, firstVisit.position, "position");
        ExpectSameAxes(back.direction, firstVisit.direction, "direction");
        ExpectSameAxes(back.up, firstVisit.up, "up");
        EXPECT_FLOAT_EQ(back.fieldOfView, firstVisit.fieldOfView);
    }
};

TEST_F(DemoSetMenuSceneTest, AfterAWonMissionTheGameOverScreensMainMenuShowsTheFlyByAsAtFirst)
{
    ExpectTheFirstVisitsViewAfter([&] {
        for (Ship* raider : Raiders())
            raider->Destroy();
        ASSERT_TRUE(WaitForScreen(kGameOverScreen, 30 * 30, kFlightFrameSeconds));
        ASSERT_TRUE(ClickButtonId(kGameOverMenuButton));
    });
}

TEST_F(DemoSetMenuSceneTest, LeavingAMissionThroughTheGameMenuShowsTheFlyByAsAtFirst)
{
    ExpectTheFirstVisitsViewAfter([&] {
        TapKey(kEscapeKey, kFlightFrameSeconds);
        ASSERT_TRUE(ClickButtonId(kGameMenuMainMenuButton));
    });
}

// The main menu's fighters fly: in two seconds of the menu each has left its
// place by more than its own length, and the camera shows some of them.
TEST_F(DemoSetMenuSceneTest, TheFlyBysFightersFlyWhileTheMainMenuShows)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    std::vector<std::pair<const Ship*, Vector4>> fighters;
    for (const Ship* ship : WorldObjects::Instance().GetShips())
    {
        if (ship->GetShipId() != DemoRecordIds::kHomeCarrier)
            fighters.emplace_back(ship, ship->GetEntity()->position);
    }
    ASSERT_EQ(fighters.size(), 4u);
    for (int frame = 0; frame < 2 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    for (const auto& [ship, start] : fighters)
    {
        const Vector4 moved = Vector4Difference(ship->GetEntity()->position, start);
        EXPECT_GT(Dot3(moved, moved), 10.0f * 10.0f) << "ship " << ship->GetShipId();
    }
    EXPECT_FALSE(FightersInView().empty());
}
