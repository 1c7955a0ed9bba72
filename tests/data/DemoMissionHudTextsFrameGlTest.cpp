#include "support/DemoMissionFrameGlTest.h"

#include "game/app/HudMessages.h"
#include "game/app/PilotRadio.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Hud.h"

#include "ui/Text2D.h"

// The HUD's texts over the flight as a player reads them: the target's
// readout under its frame, in English and German, the autopilot's messages
// after a kill, and the ship's report under the readout.
namespace
{
constexpr std::int32_t kEnglish = 0;
constexpr std::int32_t kGerman = 1;
// The readout's first line and the step to the next, as fractions of the
// screen's width; the newest message's middle, of its height.
constexpr float kReadoutTop = 0.05f * kMissionFrameHeight / kMissionFrameWidth;
constexpr float kReadoutLinePitch = 0.02f;
constexpr float kNewestMessageMiddle = 0.93f;
// A text's ink is narrower than the font's advance by its side bearings;
// the autopilot's messages differ by fifty pixels and more.
constexpr int kMessageWidthTolerance = 8;

// The readout's light blue-grey strokes; a frame's red and the plate's
// black are none.
bool ReadoutInk(const MissionPixel& p)
{
    return p.b > 100 && p.g > 80 && p.b > p.r + 25;
}

// A frame's red seen through the readout's dark plate.
bool DimmedRed(const MissionPixel& p)
{
    return p.r > 30 && p.r > p.g + 20 && p.r > p.b + 20;
}

// The messages' light blue, white while one flashes in.
bool MessageInk(const MissionPixel& p)
{
    return p.b > 180 && p.g > 150;
}

// The pilot radio's warm tone, red over blue.
bool RadioInk(const MissionPixel& p)
{
    return p.r > 90 && p.r > p.b + 30;
}

struct InkColumns
{
    int left = 0;
    int right = 0;
    int pixels = 0;
    int Width() const { return pixels == 0 ? 0 : right - left + 1; }
};

class DemoMissionHudTextsFrameGlTest : public DemoMissionFrameGlTest
{
protected:
    // Into the first mission's flight in the language of the set's list at
    // that index, clear of the carrier, its transmission skipped (it takes
    // the readout's place) and faded in; the fighter takes no hits.
    void Fly(std::int32_t language)
    {
        StartTheGame();
        RunToTheMainMenu(language);
        ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
        ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier(60.0f));
        ASSERT_NO_FATAL_FAILURE(SkipTheTransmission());
        game.presentationAllowed = true;
        for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
            Frame(kFlightFrameSeconds);
        game.GetPlayer()->GetShip()->SetImmune(true);
    }

    static Text2D& HudFont()
    {
        Text2D* font = InterfaceManager::Instance().FindFont(FrameOverlays::kTextFont);
        EXPECT_NE(font, nullptr);
        return *font;
    }

    static int PixelWidth(const WString& text) { return Pixels(HudFont().GetWidthWide(text, -1)); }

    // The columns of a rectangle that hold ink the test asks for, in the
    // first picture and not in the second when one is given.
    template <typename Test>
    static InkColumns Ink(const GoldenImage::Picture& picture, const GoldenImage::Picture* without, int left, int top,
                          int width, int height, Test test)
    {
        InkColumns ink;
        for (int x = left; x < left + width; ++x)
            for (int y = top; y < top + height; ++y)
            {
                if (!test(At(picture, x, y)) || (without != nullptr && test(At(*without, x, y))))
                    continue;
                ink.left = ink.pixels == 0 ? x : ink.left;
                ink.right = x;
                ++ink.pixels;
            }
        return ink;
    }

    // The target's readout read where its frame lies across it, high ahead,
    // against the same readout with the frame far below it: each line as
    // wide as the HUD's font writes the line the HUD gives, its strokes
    // kept, and no frame's red among them.
    void ReadTheReadoutUnderTheFrame(std::int32_t language)
    {
        ASSERT_NO_FATAL_FAILURE(Fly(language));
        Player& player = *game.GetPlayer();
        const GameEntity& own = *player.GetShip()->GetEntity();
        std::vector<Ship*> raiders = Raiders();
        ASSERT_FALSE(raiders.empty());
        Ship& target = *raiders.front();
        // Every raider far behind the fighter first, where no frame is drawn.
        for (Ship* raider : raiders)
        {
            raider->GetEntity()->position = Vector4Sum(own.position, Vector4Scaled(own.forward, -200.0f));
            raider->GetEntity()->UpdateWorldMatrix();
        }
        player.SetTarget(&target);
        // A frame drawn first: the camera's matrices and the exposure the
        // next frame shows come from it.
        game.Update(0.0f);
        RenderFrame();
        const Camera& camera = *GetRenderer()->camera;
        target.GetEntity()->position = Vector4Sum(camera.position, Vector4Scaled(Normalize3(camera.direction), 150.0f));
        Hud hud(player, WorldObjects::Instance());
        hud.SetFonts(&HudFont(), &HudFont());
        hud.SetTexts(FrameOverlays::TranslateHudTexts());

        const int top = Pixels(kReadoutTop);
        const float pitch = kReadoutLinePitch * kMissionFrameWidth;
        const int middleY = top + static_cast<int>(2.0f * pitch);
        ASSERT_NO_FATAL_FAILURE(PlaceAimOnPixel(target, kMissionFrameWidth / 2, middleY));
        const GoldenImage::Picture framed = RenderFrame();
        const std::vector<WString> lines = hud.TargetTextLines(target);
        ASSERT_GE(lines.size(), 4u);
        ASSERT_NO_FATAL_FAILURE(PlaceAimOnPixel(target, kMissionFrameWidth / 2, kMissionFrameHeight - 200));
        const GoldenImage::Picture alone = RenderFrame();
        if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
            WriteOpaque(framed, std::string(folder) + "/readout-framed-" + std::to_string(language) + ".png");

        int widest = 0;
        for (const WString& line : lines)
            widest = std::max(widest, PixelWidth(line));
        const int left = kMissionFrameWidth / 2 - widest / 2 - 4;
        const int height = static_cast<int>(pitch * static_cast<float>(lines.size()));
        // The frame lies under the readout, its red dimmed by the plate.
        EXPECT_GT(Ink(framed, &alone, left, top, widest + 8, height, DimmedRed).pixels, 40);
        EXPECT_LE(Ink(framed, nullptr, left, top, widest + 8, height, FrameRed).pixels, 3);
        // Each line but the distance, which moved with the target, reads
        // the same and as wide as the font writes it.
        for (std::size_t index = 0; index + 1 < lines.size(); ++index)
        {
            const int lineTop = top + static_cast<int>(pitch * static_cast<float>(index));
            const int lineHeight = static_cast<int>(pitch);
            const InkColumns read = Ink(framed, nullptr, left, lineTop, widest + 8, lineHeight, ReadoutInk);
            const InkColumns free = Ink(alone, nullptr, left, lineTop, widest + 8, lineHeight, ReadoutInk);
            const InkColumns lost = Ink(alone, &framed, left, lineTop, widest + 8, lineHeight, ReadoutInk);
            const std::string text(lines[index].CStr(), lines[index].CStr() + lines[index].Length());
            EXPECT_NEAR(read.Width(), PixelWidth(lines[index]), 6) << text;
            EXPECT_LE(lost.pixels, free.pixels / 10) << text << ": " << lost.pixels << " of " << free.pixels;
        }
    }

    // The newest HUD message's ink, read against the same frame drawn with
    // no messages.
    InkColumns NewestMessage()
    {
        const GoldenImage::Picture shown = RenderFrame();
        // Without a font the list draws nothing.
        HudMessages& messages = HudMessages::Instance();
        messages.SetFont(nullptr);
        const GoldenImage::Picture none = RenderFrame();
        messages.SetFont(&HudFont());
        const int middle = static_cast<int>(kNewestMessageMiddle * kMissionFrameHeight);
        return Ink(shown, &none, 0, middle - 12, kMissionFrameWidth / 2, 24, MessageInk);
    }
};
} // namespace

TEST_F(DemoMissionHudTextsFrameGlTest, InEnglishTheTargetsReadoutReadsOverItsFrameHighAhead)
{
    ReadTheReadoutUnderTheFrame(kEnglish);
}

TEST_F(DemoMissionHudTextsFrameGlTest, InGermanTheTargetsReadoutReadsOverItsFrameHighAhead)
{
    ReadTheReadoutUnderTheFrame(kGerman);
}

// A kill with the autopilot on ends it, T in the very next frame picks the
// next raider with the autopilot off, and Enter engages it there: the
// messages read off the screen say so, each in its turn.
TEST_F(DemoMissionHudTextsFrameGlTest, AfterAKillWithTheAutopilotOnTAndEnterEngageItForTheNextRaider)
{
    ASSERT_NO_FATAL_FAILURE(Fly(kEnglish));
    Player& player = *game.GetPlayer();
    TapKey(kNearestTargetKey, kFlightFrameSeconds);
    Ship* first = player.GetTarget();
    ASSERT_NE(first, nullptr);
    TapKey(kContextKey, kFlightFrameSeconds);
    ASSERT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    EXPECT_NEAR(NewestMessage().Width(), PixelWidth(WString(u"Autopilot engaged.")), kMessageWidthTolerance);
    for (int frame = 0; frame < 10; ++frame)
        Frame(kFlightFrameSeconds);

    // The kill lands after the player's update of a frame, as a shot's does
    // in the world's update; T comes with the next frame.
    first->Destroy();
    TapKey(kNearestTargetKey, kFlightFrameSeconds);
    Ship* next = player.GetTarget();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    EXPECT_NEAR(NewestMessage().Width(), PixelWidth(WString(u"Autopilot off.")), kMessageWidthTolerance);

    TapKey(kContextKey, kFlightFrameSeconds);
    EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    EXPECT_EQ(player.GetTarget(), next);
    EXPECT_NEAR(NewestMessage().Width(), PixelWidth(WString(u"Autopilot engaged.")), kMessageWidthTolerance);
}

// "Keine Munition mehr." said while the readout of a target with five lines
// (the carrier's: name, shield, hull, armour, distance) reaches down past the
// radio's own place: the report stands whole below the readout, in its own
// warm colour, so it does not read as a line of the target's.
TEST_F(DemoMissionHudTextsFrameGlTest, TheShipsReportStandsBelowATallReadoutInItsOwnColour)
{
    ASSERT_NO_FATAL_FAILURE(Fly(kGerman));
    Player& player = *game.GetPlayer();
    Ship* carrier = ShipRegistry::Instance().FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    player.SetTarget(carrier);
    game.Update(0.0f);
    RenderFrame();
    const Camera& camera = *GetRenderer()->camera;
    // Ahead and below the view's middle, its frame clear of the readout.
    const Vector4 ahead = Vector4Sum(camera.position, Vector4Scaled(Normalize3(camera.direction), 500.0f));
    carrier->SetTransform(Vector4Sum(ahead, Vector4Scaled(Normalize3(camera.up), -120.0f)),
                          carrier->GetEntity()->forward, carrier->GetEntity()->up);
    Hud hud(player, WorldObjects::Instance());
    hud.SetFonts(&HudFont(), &HudFont());
    hud.SetTexts(FrameOverlays::TranslateHudTexts());
    const std::vector<WString> lines = hud.TargetTextLines(*carrier);
    ASSERT_EQ(lines.size(), 5u);

    const GoldenImage::Picture before = RenderFrame();
    PilotRadio::Instance().PlayMessage(RadioMessage::kAmmunitionEmpty, RadioMessage::kShipVoice);
    const GoldenImage::Picture said = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(said, std::string(folder) + "/radio-under-readout.png");

    const float pitch = kReadoutLinePitch * kMissionFrameWidth;
    const int readoutBottom = Pixels(kReadoutTop) + static_cast<int>(pitch * static_cast<float>(lines.size()));
    const InkColumns report = Ink(said, &before, 0, readoutBottom, kMissionFrameWidth, 60, RadioInk);
    EXPECT_NEAR(report.Width(), PixelWidth(WString(u"Keine Munition mehr.")), kMessageWidthTolerance);
    EXPECT_EQ(Ink(said, &before, 0, 0, kMissionFrameWidth, readoutBottom, RadioInk).pixels, 0);
}
