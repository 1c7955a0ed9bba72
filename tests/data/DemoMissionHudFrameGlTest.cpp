#include "support/DemoMissionFrameGlTest.h"

#include "game/world/ChaseCamera.h"

#include "VideoRenderer/VideoStream.h"

// The HUD over the flight: the hit flash, the gauge figures under a target
// frame and below a transmission.
namespace
{
using DemoMissionHudFrameGlTest = DemoMissionFrameGlTest;
}

TEST_F(DemoMissionHudFrameGlTest, AHitFlashesTheViewsRimAndLeavesItsMiddleClear)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const GoldenImage::Picture calm = RenderFrame();
    // The heaviest hit: the flash at its strongest.
    game.GetPlayer()->OnHit(30.0f);
    const GoldenImage::Picture hit = RenderFrame();
    const auto meanLight = [](const GoldenImage::Picture& picture, int left, int top, int width, int height) {
        long sum = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
            {
                const MissionPixel pixel = At(picture, x, y);
                sum += pixel.r + pixel.g + pixel.b;
            }
        return static_cast<double>(sum) / (width * height);
    };
    // The middle, where the player aims, stays as it was; the left and
    // right edges light up in the shield's colour.
    const int middleLeft = kMissionFrameWidth / 2 - 100;
    const int middleTop = kMissionFrameHeight / 2 - 60;
    EXPECT_LT(meanLight(hit, middleLeft, middleTop, 200, 120) - meanLight(calm, middleLeft, middleTop, 200, 120), 8.0);
    for (const int left : {0, kMissionFrameWidth - 40})
        EXPECT_GT(meanLight(hit, left, 300, 40, 120) - meanLight(calm, left, 300, 40, 120), 150.0) << left;
}

// A target frame lying over the gauge cluster never hides its figures: with
// a raider's frame edge drawn down a stem of the ammunition figure, in the
// chase view and in the cockpit's, a dark rim keeps the frame's red off the
// figure's strokes and away from them.
TEST_F(DemoMissionHudFrameGlTest, ATargetFrameAcrossTheAmmunitionFigureLeavesItReadable)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    std::vector<Ship*> raiders = Raiders();
    ASSERT_FALSE(raiders.empty());
    Ship& target = *raiders.front();
    GameEntity& body = *target.GetEntity();
    const GameEntity& own = *ship->GetEntity();
    ship->SetTarget(&target);
    for (const auto& [view, name] : {std::pair{ChaseCamera::kChase, "chase"}, {ChaseCamera::kCockpit, "cockpit"}})
    {
        game.GetPlayer()->SetViewMode(view);
        // Every raider far behind the fighter first, where no frame is drawn.
        for (Ship* raider : raiders)
        {
            GameEntity& behind = *raider->GetEntity();
            behind.position = Vector4Sum(own.position, Vector4Scaled(own.forward, -200.0f));
            behind.UpdateWorldMatrix();
        }
        game.Update(0.0f);
        const GoldenImage::Picture alone = RenderFrame();
        // The figure: the orange above and right of the cluster's middle.
        int left = kMissionFrameWidth;
        int top = kMissionFrameHeight;
        int right = 0;
        int bottom = 0;
        for (int y = 200; y < 400; ++y)
            for (int x = 640; x < 800; ++x)
                if (AmmunitionOrange(At(alone, x, y)))
                {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        ASSERT_LT(left, right) << name << ": no ammunition figure";
        ASSERT_GT(CountIn(alone, left, top, right - left, bottom - top, AmmunitionOrange), 40) << name;
        const int middleX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        // The figure's fullest column, a digit's stem, which the edge is
        // to run down.
        int stem = left;
        for (int x = left; x < right; ++x)
            if (CountIn(alone, x, top, 1, bottom - top, AmmunitionOrange) >
                CountIn(alone, stem, top, 1, bottom - top, AmmunitionOrange))
                stem = x;

        // The target far enough out that its hull stays small inside its
        // frame.
        const Camera& camera = *GetRenderer()->camera;
        body.position = Vector4Sum(camera.position, Vector4Scaled(Normalize3(camera.direction), 150.0f));
        // The frame's left edge, read off the frame where it passes above
        // the figure, brought onto the stem a pixel at a time.
        const auto edgeOf = [&](const GoldenImage::Picture& picture, int from) {
            int edge = from;
            while (edge > from - 200 && !FrameRed(At(picture, edge, top - 3)))
                --edge;
            return edge;
        };
        int aimX = middleX;
        GoldenImage::Picture framed;
        for (int step = 0; step < 4; ++step)
        {
            ASSERT_NO_FATAL_FAILURE(PlaceAimOnPixel(target, aimX, middleY)) << name;
            framed = RenderFrame();
            const int edge = edgeOf(framed, aimX);
            ASSERT_GT(edge, aimX - 200) << name << ": no frame round the figure";
            if (edge == stem)
                break;
            aimX += stem - edge;
        }
        if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
            WriteOpaque(framed, std::string(folder) + "/framed-figure-" + name + ".png");

        // The edge crosses the figure's box, yet no pixel of a stroke turns
        // redder and none beside a stroke shows the frame's red: the rim
        // lies between them, where a red edge against an orange stem reads
        // as one bar. Without the rim some fifteen pixels do so in each view.
        ASSERT_GT(CountIn(framed, left, top, right - left, bottom - top, FrameRed), 5) << name;
        const auto stroke = [&](int x, int y) { return AmmunitionOrange(At(alone, x, y)); };
        int reddened = 0;
        for (int y = top - 2; y <= bottom + 1; ++y)
            for (int x = left - 2; x <= right + 1; ++x)
            {
                const MissionPixel before = At(alone, x, y);
                const MissionPixel after = At(framed, x, y);
                if (stroke(x, y))
                {
                    reddened += (after.r - after.g) - (before.r - before.g) > 40 ? 1 : 0;
                    continue;
                }
                bool besideAStroke = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        besideAStroke = besideAStroke || stroke(x + dx, y + dy);
                reddened += besideAStroke && FrameRed(after) ? 1 : 0;
            }
        EXPECT_LE(reddened, 4) << name << ": " << reddened << " pixels on or beside the figure's strokes show red";
    }
}

// Just after Undock the chase view looks up at the fighter leaving its bay,
// which lifts the gauge cluster to the top of the screen, where the
// briefing's transmission still plays: the cluster's figures keep below the
// portrait and its subtitle, and show there.
TEST_F(DemoMissionHudFrameGlTest, TheGaugeFiguresKeepBelowTheTransmissionJustAfterUndock)
{
    ASSERT_TRUE(EnterTheHangarUntilTheTransmissionPlays());
    ASSERT_TRUE(ClickAction(kUndockAction));
    for (int frame = 0; frame < 10; ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);
    const DialogPlayer& dialogs = DialogPlayer::Instance();
    ASSERT_EQ(dialogs.GetState(), DialogPlayer::kPlaying);
    ASSERT_NE(dialogs.GetSubtitleAt(dialogs.GetStream()->GetPosition()), nullptr);
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/undock-transmission.png");
    // Under the portrait, whose face has the figure's colours, down to the
    // bottom of the room its subtitle keeps, as wide as the subtitle.
    const int left = Pixels(0.5f - dialogs.GetSubtitleWidth() * 0.5f);
    const int width = Pixels(dialogs.GetSubtitleWidth());
    const int top = Pixels(dialogs.GetPortrait().y1);
    const int bottom = Pixels(dialogs.GetShownBottom());
    ASSERT_GT(bottom, top + 20);
    EXPECT_GT(CountIn(picture, left, top, width, bottom - top, SubtitleBlue), 200);
    EXPECT_LT(CountIn(picture, left, top, width, bottom - top, AmmunitionOrange), 5);
    EXPECT_GT(CountIn(picture, left, bottom, width, 120, AmmunitionOrange), 40);
}
