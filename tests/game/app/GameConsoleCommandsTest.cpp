/*
 * Checks the console commands of the game from the parsing of their arguments to their effect on
 * game, renderer, quests, messages and sky. The first tests read values straight from a text. The
 * others look a command up by name in the game's table, call its function with an argument line,
 * and compare the result and the state it changed. Much of that state lives in singletons, so the
 * fixture, or the test itself, puts it back.
 */
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"

#include "game/app/CampaignList.h"
#include "game/app/ConsoleArguments.h"
#include "game/app/Game.h"
#include "game/app/GameConsoleCommands.h"
#include "game/app/HudMessages.h"
#include "game/app/QuestManager.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Ship.h"
#include "game/world/SolarSystem.h"
#include "game/world/WorldObjects.h"

#include "support/HeadlessSdl.h"
#include "support/HeardWorldSounds.h"

#include "app/Console.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // An argument line and the values read before the first refusal. The hexadecimal test shares
    // it, so its values are held as signed numbers.
    struct ReadCase
    {
        const char* text;
        std::vector<std::int32_t> values;
    };

    TEST(ConsoleArgumentsTest, IntegersAreReadUntilTheFirstThatIsNotOne)
    {
        // Reading may stop in the middle of a token: "7x 8" gives the 7 and does not reach the 8.
        // A number one above the 32-bit maximum is refused, not wrapped or cut.
        const ReadCase cases[] = {
            {"2 5", {2, 5}},
            {"  -3\t+4 ", {-3, 4}},
            {"7x 8", {7}},
            {"abc 1", {}},
            {"", {}},
            {"+-1", {}},
            {"2147483647 2147483648", {2147483647}},
        };
        for (const ReadCase& c : cases)
        {
            SCOPED_TRACE(c.text);
            ConsoleArguments arguments(c.text);
            std::vector<std::int32_t> read;
            std::int32_t value = -99;
            while (arguments.Read(value))
                read.push_back(value);
            EXPECT_EQ(read, c.values);
            // The count covers the successful reads, not the one that ended the loop.
            EXPECT_EQ(arguments.GetCount(), static_cast<std::int32_t>(c.values.size()));
        }
    }

    TEST(ConsoleArgumentsTest, FloatsWordsAndMixedValues)
    {
        ConsoleArguments arguments("name 1.5 -1e-1 2 tail");
        std::string word;
        float first = 0.0f;
        float second = 0.0f;
        std::int32_t third = 0;
        ASSERT_TRUE(arguments.ReadWord(word, 63));
        ASSERT_TRUE(arguments.Read(first));
        ASSERT_TRUE(arguments.Read(second));
        ASSERT_TRUE(arguments.Read(third));
        EXPECT_EQ(word, "name");
        EXPECT_FLOAT_EQ(first, 1.5f);
        EXPECT_FLOAT_EQ(second, -0.1f);
        EXPECT_EQ(third, 2);
        // A word stops nothing after it: the text is a word but no number.
        EXPECT_FALSE(arguments.Read(first));
        // A refused read leaves its target as it was, so a caller can keep a default there.
        EXPECT_FLOAT_EQ(first, 1.5f);
        // The refusal at "tail" ended the reading: even a word can no longer be taken from the
        // rest.
        EXPECT_FALSE(arguments.ReadWord(word, 63));

        // Long words are cut, and the next value follows the whole word.
        const std::string longLine = std::string(200, 'w') + " 3";
        ConsoleArguments cut(longLine.c_str());
        ASSERT_TRUE(cut.ReadWord(word, GameConsoleCommands::kMaxWordLength));
        EXPECT_EQ(word, std::string(GameConsoleCommands::kMaxWordLength, 'w'));
        ASSERT_TRUE(cut.Read(third));
        EXPECT_EQ(third, 3);
        // A null text counts as an empty one.
        EXPECT_FALSE(ConsoleArguments(nullptr).ReadWord(word, 1));
    }

    TEST(ConsoleArgumentsTest, HexadecimalValuesNeedTheirPrefix)
    {
        // The prefix must be a lower-case 0x with at least one digit after it. Eight digits fill
        // the 32 bits, and 0xFFFFFFFF appears here as -1 because of the signed list; a ninth digit
        // is refused.
        const ReadCase cases[] = {
            {"0x1F 0xff", {31, 255}},
            {"0xFFFFFFFF", {-1}},
            {"1F", {}},
            {"0x", {}},
            {"0X1F", {}},
            {"0x100000000", {}},
        };
        for (const ReadCase& c : cases)
        {
            SCOPED_TRACE(c.text);
            ConsoleArguments arguments(c.text);
            std::vector<std::int32_t> read;
            std::uint32_t value = 7;
            while (arguments.ReadHex(value))
                read.push_back(static_cast<std::int32_t>(value));
            EXPECT_EQ(read, c.values);
        }
    }

    // The game and a renderer that was made but not started, whose stereo
    // values are plain fields.
    class GameConsoleCommandsTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            game = &Game::Instance();
            renderer = GetRenderer();
        }
        void TearDown() override
        {
            // These singletons outlive a test, so quests, campaigns and messages are emptied for
            // the next one. The renderer and the game are removed and made anew in SetUp.
            QuestManager::Instance().Clear();
            CampaignList::Instance().Clear();
            HudMessages::Instance().Clear();
            DeleteRenderer();
            Game::DestroyInstance();
        }

        // Calls the function in the table directly, without a Console, so the test gets its own
        // result. Entries without a function are passed over. An unknown name is reported as a
        // failure as well as returning false; otherwise a misspelt name would satisfy a test that
        // expects a refusal.
        bool Run(const char* name, const char* arguments)
        {
            for (const GameConsoleCommands::Entry& entry : GameConsoleCommands::Entries(*game))
                if (std::string(entry.name) == name && entry.command != nullptr)
                    return entry.command(arguments);
            ADD_FAILURE() << name << " is no command";
            return false;
        }

        Game* game = nullptr;
        Renderer* renderer = nullptr;
    };
}

TEST_F(GameConsoleCommandsTest, EntriesAreRegisteredInTheirOrder)
{
    std::vector<std::string> names;
    for (const GameConsoleCommands::Entry& entry : GameConsoleCommands::Entries(*game))
        names.emplace_back(entry.name);
    // The whole list is compared, names and order, so a command that is added, renamed or moved
    // has to be changed here too.
    EXPECT_EQ(names, (std::vector<std::string>{"D", "SR", "SunColor", "SunAmbient", "Stereo", "Shadows", "DebugSounds",
                                               "HDRBloom", "HDRColorize", "HDRColorizeClamp", "PS", "SLimiter",
                                               "SLimiterON", "SLimiterOFF", "PSoftZ", "Doppler", "stats", "hud",
                                               "TestMsg", "EarnAch", "GetAch", "GetAllAch", "ShowAchUI",
                                               "AddPoints", "TestLeaderboard", "TestScr", "TestPrt", "TestSave",
                                               "TestCutscene",
                                               "AddAllQuests",
                                               "EnableAllQuestMovies"}));

    // Registration is checked against the same names, so an entry in the table that does not reach
    // the console is found.
    Console console;
    ASSERT_TRUE(GameConsoleCommands::Register(console, *game));
    for (const std::string& name : names)
        EXPECT_NE(console.Find(name.c_str()), nullptr) << name;
    EXPECT_EQ(console.Find("stats")->GetKind(), ConsoleEntryKind::I32);
    EXPECT_EQ(std::string(console.Find("hud")->GetDescription()), "Show/Hide HUD");

    // The variables are the game's own.
    char output[128] = {};
    ASSERT_TRUE(console.Execute("hud 0", output, sizeof(output), false));
    ASSERT_TRUE(console.Execute("stats 0", output, sizeof(output), false));
    // The console writes straight into the fields of the game; no command function lies between
    // them.
    EXPECT_EQ(game->hudVariable, 0);
    EXPECT_EQ(game->statsVariable, 0);
}

TEST_F(GameConsoleCommandsTest, StereoClampsSeparationAndShift)
{
    // The values are separation, convergence and shift. A separation of 2 is held at 0.5 and a
    // shift of -1 at -0.1, while the convergence is taken as given. The second line reaches the
    // lower limit of the separation, -1, and has a shift within its range.
    ASSERT_TRUE(Run("Stereo", "2 1.5 -1"));
    EXPECT_FLOAT_EQ(renderer->eyeSeparation, 0.5f);
    EXPECT_FLOAT_EQ(renderer->convergence, 1.5f);
    EXPECT_FLOAT_EQ(renderer->overlayStereoShift, -0.1f);

    ASSERT_TRUE(Run("Stereo", "-3 2 0.05"));
    EXPECT_FLOAT_EQ(renderer->eyeSeparation, -1.0f);
    EXPECT_FLOAT_EQ(renderer->convergence, 2.0f);
    EXPECT_FLOAT_EQ(renderer->overlayStereoShift, 0.05f);
}

TEST_F(GameConsoleCommandsTest, TooFewValuesAreRefusedAndChangeNothing)
{
    // Each line has too few values or a word where a number belongs. "1 2 3 x" shows that three
    // good numbers do not help when the fourth is missing.
    const char* const lines[][2] = {
        {"SR", "5"},          {"SunColor", "1 2"},       {"SunAmbient", ""},     {"Stereo", "0.1 0.2"},
        {"Shadows", "0 0.5"}, {"DebugSounds", "on"},     {"HDRBloom", "1 2 3"},  {"HDRColorize", "1"},
        {"HDRColorizeClamp", ""}, {"PS", "large"},       {"SLimiter", "1 2 3 x"}, {"PSoftZ", "soft"},
        {"Doppler", "1 2"},   {"EnableAllQuestMovies", ""}, {"D", "five"},
    };
    for (const auto& line : lines)
        EXPECT_FALSE(Run(line[0], line[1])) << line[0] << " " << line[1];
    // The values of a renderer that has just been made. The refused "0.1 0.2" must not have stored
    // its 0.1, so a command has to read its whole line before it changes anything.
    EXPECT_FLOAT_EQ(renderer->eyeSeparation, 0.09f);
    EXPECT_FLOAT_EQ(renderer->convergence, 1.5f);
    EXPECT_FALSE(game->debugSounds);

    // Any number other than 0 should be tried with care: here 2 switches the sounds on and is
    // stored as true.
    ASSERT_TRUE(Run("DebugSounds", "2"));
    EXPECT_TRUE(game->debugSounds);

    SolarSystem& solarSystem = SolarSystem::Instance();
    EXPECT_FLOAT_EQ(solarSystem.GetPlanetScaleFactor(), SolarSystem::kDefaultPlanetScaleFactor);
    ASSERT_TRUE(Run("PS", "2.5"));
    EXPECT_FLOAT_EQ(solarSystem.GetPlanetScaleFactor(), 2.5f);
    // The solar system is not reset by TearDown, so the factor is put back here.
    solarSystem.SetPlanetScaleFactor(SolarSystem::kDefaultPlanetScaleFactor);
}

TEST_F(GameConsoleCommandsTest, ShipRotateFacesTheShipOfTheIdAlongZAndTurnsIt)
{
    const std::vector<std::uint8_t> records =
        WriteParameterDocument({{"SHIP", {{"ID", 1}, {"HP", 10.0f}, {"scale", 1.0f}}}}, false);
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    WorldObjects& world = WorldObjects::Instance();
    HeardWorldSounds sounds;
    EffectPools effects;
    EffectPool explosions{effects};
    // The ship gets the ID 7, which is what SR looks for; the 1 is the ID of its parameter record.
    Ship ship({world, sounds, effects, explosions}, {0, 0, 0, 0}, 7, *ParameterDatabase::Instance().FindShip(1), 2,
              45.0f, 0.0f, nullptr);
    // SR finds the ship through the world, so the mission has to be started with it first.
    world.StartMission(ship);

    // No ship has the ID 8, so the command is refused although the line itself is complete.
    EXPECT_FALSE(Run("SR", "8 90"));
    ASSERT_TRUE(Run("SR", "7 90"));
    const Vector4 forward = ship.GetEntity()->forward;
    // A quarter turn from +z about +y.
    EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    // The angle counts from +z and is not added to the present heading: after 90, a 0 faces the
    // ship along +z again.
    ASSERT_TRUE(Run("SR", "7 0"));
    EXPECT_NEAR(ship.GetEntity()->forward.z, 1.0f, 1e-6f);
    // Done while the ship still exists, since the world was given a reference to this local
    // object, and before the records go.
    world.Reset();
    ParameterDatabase::Destroy();
}

TEST_F(GameConsoleCommandsTest, AddAllQuestsAddsTheCampaignsQuests)
{
    // A campaign of one Data element and two quests. The count of 2 below shows that the Data
    // element does not become a quest.
    const std::vector<std::uint8_t> file = WriteParameterDocument(
        {{"Data", {{"Name", std::string("c")}}}, {"Quest", {{"ID", 3}}}, {"Quest", {{"ID", 5}}}}, false);
    CampaignList::Instance().ParseBytes(file.data(), file.size(), false, 1);

    ASSERT_TRUE(Run("AddAllQuests", ""));
    const QuestManager& quests = QuestManager::Instance();
    ASSERT_EQ(quests.GetQuestCount(), 2);
    EXPECT_NE(quests.FindQuest(3), nullptr);
    EXPECT_NE(quests.FindQuest(5), nullptr);
}

TEST_F(GameConsoleCommandsTest, TestMsgShowsAMessageThatStaysUntilXxxClearsThem)
{
    const HudMessages& messages = HudMessages::Instance();
    // The values are number, timer, storage, maximum and colour, the last one in hexadecimal.
    ASSERT_TRUE(Run("TestMsg", "7 2 3 10 0xFF4444FF"));
    ASSERT_TRUE(Run("TestMsg", "41"));
    ASSERT_EQ(messages.GetMessages().size(), 2u);
    const HudMessage& full = messages.GetMessages()[0];
    EXPECT_EQ(full.number, 7);
    EXPECT_EQ(full.timerId, 2);
    EXPECT_EQ(full.storageId, 3);
    EXPECT_EQ(full.maximum, 10);
    EXPECT_EQ(full.colour, 0xFF4444FFu);
    // A time of -1 marks a message that does not run out.
    EXPECT_FLOAT_EQ(full.timeLeft, -1.0f);
    // With the number alone, the timer is 0 and the colour is the default one.
    const HudMessage& plain = messages.GetMessages()[1];
    EXPECT_EQ(plain.number, 41);
    EXPECT_EQ(plain.timerId, 0);
    EXPECT_EQ(plain.colour, HudMessages::kDefaultColour);
    EXPECT_GT(messages.GetFlashTime(), 0.0f);

    // This word is taken as an order to clear, not as a bad number, so the command still reports
    // success.
    ASSERT_TRUE(Run("TestMsg", "XxX"));
    EXPECT_TRUE(messages.GetMessages().empty());
}

TEST_F(GameConsoleCommandsTest, AddPointsAndTestPrtNeedThePlayer)
{
    // The player comes with the game's start-up.
    EXPECT_FALSE(Run("AddPoints", "5"));
    EXPECT_FALSE(Run("TestPrt", "Particles/Test.prt 5"));
    EXPECT_FALSE(Run("TestPrt", ""));
}

TEST_F(GameConsoleCommandsTest, TestLeaderboardNeedsTheLeaderboardScreens)
{
    // The screens come with the service listeners, after the profile.
    EXPECT_FALSE(Run("TestLeaderboard", "3"));
}

TEST_F(GameConsoleCommandsTest, SkyCommandsChangeTheSkysSetWhenThereIsOne)
{
    // A renderer that never started has no sky to change.
    EXPECT_FALSE(Run("SunColor", "0.5 0.25 0.125"));

    // Has to precede the window and the device, so that the renderer can start without a real
    // display. The sky is there once Init has succeeded.
    UseHeadlessSdl();
    DAL_HeadlessWindow window(64, 64);
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    ASSERT_TRUE(renderer->Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
    ASSERT_TRUE(Run("SunColor", "0.5 0.25 0.125"));
    ASSERT_TRUE(Run("SunAmbient", "0.1 0.2 0.3"));
    ASSERT_TRUE(Run("HDRBloom", "1 2 3 4"));
    ASSERT_TRUE(Run("HDRColorizeClamp", "0.7"));
    ASSERT_TRUE(Run("PSoftZ", "0.9"));
    // Refused for want of values, after good ones were set. The checks below still expect the
    // earlier 0.5 and 4, so a 9 stored before the refusal would be noticed.
    EXPECT_FALSE(Run("SunColor", "9 9"));
    EXPECT_FALSE(Run("HDRBloom", "9 9 9"));
    const SkyParameters& sky = renderer->GetSky()->GetParameters();
    // SunColor has to reach both the sun of the scene and that of the sky, with a w of 1 that the
    // line does not give. SunAmbient likewise writes two colours.
    for (const Vector4& sun : {sky.sunColor, sky.skySunColor})
    {
        EXPECT_FLOAT_EQ(sun.x, 0.5f);
        EXPECT_FLOAT_EQ(sun.z, 0.125f);
        EXPECT_FLOAT_EQ(sun.w, 1.0f);
    }
    for (const Vector4& ambient : {sky.ambientColor, sky.skyAmbientColor})
        EXPECT_FLOAT_EQ(ambient.y, 0.2f);
    // The fourth value goes to w, so HDRBloom sets the whole vector.
    EXPECT_FLOAT_EQ(sky.bloomColor.w, 4.0f);
    EXPECT_FLOAT_EQ(sky.colorizeClamp.x, 0.7f);
    EXPECT_FLOAT_EQ(sky.colorizeClamp.y, 0.0f);
    EXPECT_FLOAT_EQ(sky.particleSoftZ, 0.9f);
}
