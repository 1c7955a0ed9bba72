/*
 * Holds the handlers behind the game's console commands and the table that hands them to the
 * engine's console. Register walks the table from Entries and binds each name to a handler or to
 * an integer in the Game object. A typed command then arrives as its argument text, which a
 * handler that takes arguments parses with ConsoleArguments before acting on the game, the
 * renderer, the sky, the sound or the online service. The handlers keep no state of their own and
 * look their targets up at each call, so a command works on whatever exists at that moment.
 */
#include "game/app/GameConsoleCommands.h"

#include "game/app/AchievementsHelper.h"
#include "game/app/CampaignList.h"
#include "game/app/ConsoleArguments.h"
#include "game/app/ConsoleEffects.h"
#include "game/app/Game.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/LeaderboardScreens.h"
#include "game/app/MoviePlayer.h"
#include "game/app/QuestManager.h"
#include "game/app/ScreenWork.h"
#include "game/world/GameEntity.h"
#include "game/world/Ship.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"
#include "game/world/Player.h"
#include "game/world/WorldObjects.h"

#include "app/Console.h"
#include "core/RuntimeRandom.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "services/OnlineService.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
    // The sky's current set, changed, handed back whole; false without a sky.
    bool ChangeSky(const std::function<void(SkyParameters&)>& change)
    {
        Renderer* renderer = PeekRenderer();
        Sky* sky = renderer != nullptr ? renderer->GetSky() : nullptr;
        if (sky == nullptr)
            return false;
        // The sky is set as one block, so the current values are copied, the callback edits its
        // fields and all of them go back; fields it leaves alone keep their values. Without a
        // renderer or a sky the callback is not run.
        SkyParameters parameters = sky->GetParameters();
        change(parameters);
        sky->SetParameters(parameters);
        return true;
    }

    // Three numbers are needed, and w is 1 whatever is typed. Reading stops at the first number
    // missing, which may leave the colour half filled; the callers drop it then, because && keeps
    // them from reaching ChangeSky.
    bool ReadColour(const char* arguments, Vector4& colour)
    {
        ConsoleArguments values(arguments);
        colour.w = 1.0f;
        return values.Read(colour.x) && values.Read(colour.y) && values.Read(colour.z);
    }

    bool ReadVector(const char* arguments, Vector4& vector)
    {
        ConsoleArguments values(arguments);
        return values.Read(vector.x) && values.Read(vector.y) && values.Read(vector.z) && values.Read(vector.w);
    }

    // Faces the ship of the ID along +z, then turns it about its up axis.
    bool ShipRotate(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t shipId = 0;
        std::int32_t degrees = 0;
        if (!values.Read(shipId) || !values.Read(degrees))
            return false;
        Ship* ship = WorldObjects::Instance().FindShip(shipId);
        GameEntity* entity = ship != nullptr ? ship->GetEntity() : nullptr;
        if (entity == nullptr)
            return false;
        // The old heading is thrown away first, so the angle is absolute: typing 90 twice asks for
        // the same heading as typing it once.
        entity->forward = {0.0f, 0.0f, 1.0f, 0.0f};
        // Degrees become radians: 90 * 3.1415927 / 180 is about 1.5708.
        entity->RotateAroundUp(static_cast<float>(degrees) * 3.1415927f / 180.0f);
        entity->UpdateWorldMatrix();
        return true;
    }

    bool SunColor(const char* arguments)
    {
        Vector4 colour;
        return ReadColour(arguments, colour) && ChangeSky([&](SkyParameters& sky) {
                   sky.sunColor = colour;
                   sky.skySunColor = colour;
               });
    }

    bool SunAmbient(const char* arguments)
    {
        Vector4 colour;
        return ReadColour(arguments, colour) && ChangeSky([&](SkyParameters& sky) {
                   sky.ambientColor = colour;
                   sky.skyAmbientColor = colour;
               });
    }

    bool Stereo(const char* arguments)
    {
        ConsoleArguments values(arguments);
        float separation = 0.0f;
        float convergence = 0.0f;
        float shift = 0.0f;
        if (!values.Read(separation) || !values.Read(convergence) || !values.Read(shift))
            return false;
        Renderer* renderer = PeekRenderer();
        if (renderer == nullptr)
            return false;
        // Separation and shift are held within limits, while convergence is taken as typed: "2 5
        // 0.3" stores 0.5, 5 and 0.1.
        renderer->eyeSeparation = std::clamp(separation, -1.0f, 0.5f);
        renderer->convergence = convergence;
        renderer->overlayStereoShift = std::clamp(shift, -0.1f, 0.1f);
        return true;
    }

    bool Shadows(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t cascade = 0;
        float value = 0.0f;
        std::int32_t flag = 0;
        // A negative cascade is refused here because the cast to unsigned below would turn -1 into
        // 4294967295.
        if (!values.Read(cascade) || !values.Read(value) || !values.Read(flag) || cascade < 0)
            return false;
        Renderer* renderer = PeekRenderer();
        if (renderer == nullptr)
            return false;
        renderer->SetShadowCascadeValue(static_cast<std::uint32_t>(cascade), value, flag != 0);
        return true;
    }

    bool DebugSounds(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t on = 0;
        if (!values.Read(on))
            return false;
        Game::Instance().debugSounds = on != 0;
        return true;
    }

    bool HdrBloom(const char* arguments)
    {
        Vector4 bloom;
        return ReadVector(arguments, bloom) && ChangeSky([&](SkyParameters& sky) { sky.bloomColor = bloom; });
    }

    bool HdrColorize(const char* arguments)
    {
        Vector4 colorize;
        return ReadVector(arguments, colorize) && ChangeSky([&](SkyParameters& sky) { sky.colorize = colorize; });
    }

    bool HdrColorizeClamp(const char* arguments)
    {
        ConsoleArguments values(arguments);
        float clamp = 0.0f;
        // The single number goes into x; y, z and w are set to 0 at each call rather than kept.
        return values.Read(clamp) &&
               ChangeSky([&](SkyParameters& sky) { sky.colorizeClamp = {clamp, 0.0f, 0.0f, 0.0f}; });
    }

    bool PlanetScaleFactor(const char* arguments)
    {
        ConsoleArguments values(arguments);
        float factor = 0.0f;
        if (!values.Read(factor))
            return false;
        SolarSystem::Instance().SetPlanetScaleFactor(factor);
        return true;
    }

    bool SoundLimiter(const char* arguments)
    {
        Vector4 limiter;
        if (!ReadVector(arguments, limiter))
            return false;
        GetSoundManager()->SetLimiter(limiter.x, limiter.y, limiter.z, limiter.w);
        return true;
    }

    // Ignores its arguments and sends one fixed set of four values, which replaces whatever
    // SLimiter set by hand.
    bool SoundLimiterOn(const char*)
    {
        GetSoundManager()->SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
        return true;
    }

    // The counterpart of SoundLimiterOn: all four values go out as -1. Earlier settings are not
    // remembered, so SLimiterON afterwards brings its own fixed set, not the numbers typed before.
    bool SoundLimiterOff(const char*)
    {
        GetSoundManager()->SetLimiter(-1.0f, -1.0f, -1.0f, -1.0f);
        return true;
    }

    bool ParticleSoftZ(const char* arguments)
    {
        ConsoleArguments values(arguments);
        float softZ = 0.0f;
        return values.Read(softZ) && ChangeSky([&](SkyParameters& sky) { sky.particleSoftZ = softZ; });
    }

    bool Doppler(const char* arguments)
    {
        ConsoleArguments values(arguments);
        float factor = 0.0f;
        float velocity = 0.0f;
        float speedOfSound = 0.0f;
        if (!values.Read(factor) || !values.Read(velocity) || !values.Read(speedOfSound))
            return false;
        GetSoundManager()->Set3DParameters(factor, velocity, speedOfSound);
        return true;
    }

    // "xxx" in any case clears the list; otherwise a message that stays,
    // from a number, a timer, a storage, a maximum and a colour, each 0 when
    // not given.
    bool TestMessage(const char* arguments)
    {
        HudMessages& messages = HudMessages::Instance();
        // This first reader only looks at the opening word: "XxX" clears the list, while "xx"
        // fails the length test. The numbers below need a reader of their own, which starts again
        // from the beginning of the text.
        std::string word;
        if (ConsoleArguments(arguments).ReadWord(word, GameConsoleCommands::kMaxWordLength) && word.size() == 3 &&
            std::all_of(word.begin(), word.end(), [](char c) { return c == 'x' || c == 'X'; }))
        {
            messages.Clear();
            return true;
        }
        ConsoleArguments values(arguments);
        std::int32_t number = 0;
        std::int32_t timer = 0;
        std::int32_t storage = 0;
        std::int32_t maximum = 0;
        std::uint32_t colour = 0;
        // Reading stops at the first gap: "5 10" gives number 5 and timer 10 and leaves the
        // storage, the maximum and the colour at 0. The colour is read as hexadecimal, and only
        // after all four numbers.
        if (values.Read(number) && values.Read(timer) && values.Read(storage) && values.Read(maximum))
            values.ReadHex(colour);
        messages.Add(number, timer, storage, maximum, colour, -1.0f, true);
        return true;
    }

    // The service with the console's listener in its lists; null when it
    // could not be made.
    OnlineService* AchievementService()
    {
        OnlineService* service = OnlineService::Instance();
        // The achievement commands all get the service through here, so the listener is in place
        // before their request goes out.
        if (service != nullptr)
            AchievementsHelper::Instance().ListenTo(*service);
        return service;
    }

    // Unlocks a run of achievements whose names are plain decimal numbers: "3 6" asks for "3",
    // "4", "5" and "6", and "5" alone just for "5". A last number below the first unlocks nothing.
    // True says only that the loop ran through, not that the service granted anything.
    bool EarnAchievements(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t first = 1;
        std::int32_t last = 1;
        if (values.Read(first) && !values.Read(last))
            last = first;
        // Counted in 64 bits so that a range ending at the largest int ends.
        const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
        // Both ends count: 3 to 6 is 6 - 3 + 1 = 4. The limit is tested before the service is
        // fetched, so a range that is too long asks for nothing at all.
        if (count > GameConsoleCommands::kMaxEarnedRange)
            return false;
        OnlineService* service = AchievementService();
        if (service == nullptr)
            return false;
        for (std::int64_t number = first; number <= last; ++number)
            service->UnlockAchievement(String(std::to_string(number).c_str()));
        return true;
    }

    bool GetAchievement(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::string name;
        std::int32_t flag = 0;
        if (values.ReadWord(name, GameConsoleCommands::kMaxWordLength))
            values.Read(flag);
        OnlineService* service = AchievementService();
        // The null test comes first, so && keeps ReadAchievement from being called without a
        // service; only a return of exactly 1 counts as success.
        return service != nullptr && service->ReadAchievement(String(name.c_str()), flag != 0) == 1;
    }

    bool GetAllAchievements(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t flag = 0;
        values.Read(flag);
        OnlineService* service = AchievementService();
        return service != nullptr && service->ReadAchievements(flag != 0 ? 1 : 0) == 1;
    }

    bool ShowAchievementsView(const char*)
    {
        OnlineService* service = AchievementService();
        return service != nullptr && service->PlatformOperation25() == 1;
    }

    bool TestLeaderboard(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t rows = 1;
        values.Read(rows);
        LeaderboardScreens* leaderboards = Game::Instance().GetLeaderboards();
        if (leaderboards == nullptr)
            return false;
        leaderboards->FillTestLeaderboard(rows, GetRuntimeRandom());
        return true;
    }

    // Points for the player, or taken away; without a player nothing.
    bool AddPlayerPoints(const char* arguments)
    {
        Player* player = Game::Instance().GetPlayer();
        if (player == nullptr)
            return false;
        std::int32_t points = 0;
        ConsoleArguments(arguments).Read(points);
        player->AddPoints(points);
        return true;
    }

    bool TestScreen(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t screen = 1;
        values.Read(screen);
        Game::Instance().ShowScreen(screen, false);
        return true;
    }

    // A looping effect ahead of the player's ship, turned like it, to look
    // at; nothing without the player.
    bool TestParticles(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::string file;
        // The default distance stands unless a second argument is given. The file name has no
        // default, so without one nothing is placed.
        float distance = GameConsoleCommands::kTestEffectDistance;
        if (!values.ReadWord(file, GameConsoleCommands::kMaxWordLength))
            return false;
        values.Read(distance);
        Game& game = Game::Instance();
        const Player* player = game.GetPlayer();
        if (player == nullptr)
            return false;
        game.GetConsoleEffects().Place(file.c_str(), player->GetShipPosition(), player->GetShipForward(),
                                       player->GetShipUp(), distance);
        return true;
    }

    // No autosave follows for a minute.
    bool TestSave(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t campaign = 1;
        std::int32_t chapter = 1;
        std::int32_t autosave = 1;
        // "2 3" saves campaign 2, chapter 3 as an autosave, and "2 3 0" makes the same save
        // without the autosave flag; with nothing typed all three stay 1.
        if (values.Read(campaign) && values.Read(chapter))
            values.Read(autosave);
        Game& game = Game::Instance();
        // The delay and the pending flag are set only after SaveGame has returned true, so a
        // refused save neither holds autosaves back nor leaves the game waiting for a save that
        // never began.
        if (!game.GetStateSaves().SaveGame(campaign, chapter, autosave != 0))
            return false;
        game.saveDelay = GameConsoleCommands::kTestSaveDelaySeconds;
        game.savePending = true;
        return true;
    }

    bool PlayDialog(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t number = 0;
        if (!values.Read(number))
            return false;
        Game::Instance().GetTransmissions().PlayDialog(number);
        return true;
    }

    // The movie screen's update brings sound and scene back once it stops.
    bool TestCutscene(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::string prefix;
        std::int32_t number = 0;
        std::int32_t dialogNumber = 0;
        std::int32_t flag = 0;
        // Each argument is read only when those before it were there: "abc 4 7" gives the prefix
        // "abc", number 4 and dialog number 7, with the flag left at 0.
        if (values.ReadWord(prefix, GameConsoleCommands::kMaxWordLength) && values.Read(number) &&
            values.Read(dialogNumber))
            values.Read(flag);
        Game& game = Game::Instance();
        // Sound, map and scene are put out of the way before the movie screen shows. Nothing in
        // this function restores the volumes or the scene, so it has to be the movie screen that
        // is shown: another would leave the game silent and its scene undrawn.
        if (GameSoundManager* sounds = game.GetSounds())
            sounds->DuckVolumes(0.0f);
        StrategicMap::Instance().Close(false);
        if (Renderer* renderer = PeekRenderer())
            renderer->sceneEnabled = false;
        game.ShowScreen(ScreenId::kMovie, false);
        MoviePlayer& movies = MoviePlayer::Instance();
        // PlayNumbered chooses the movie and Start takes no arguments, so the choice has to come
        // first.
        movies.PlayNumbered(prefix.c_str(), number, dialogNumber, flag != 0);
        movies.Start();
        return true;
    }

    // Takes no arguments: the quests come from the campaign list as a whole, not from the campaign
    // being played.
    bool AddAllQuests(const char*)
    {
        QuestManager::Instance().AddCampaignQuests(CampaignList::Instance());
        return true;
    }

    bool EnableAllQuestMovies(const char* arguments)
    {
        ConsoleArguments values(arguments);
        std::int32_t on = 0;
        if (!values.Read(on))
            return false;
        QuestManager::Instance().SetShowAllVideos(on != 0);
        return true;
    }
}

// Each row gives the typed name, its description, then a handler or a variable with the other one
// null; Register chooses by that. The two variables point into the game passed in, while the
// handlers go through Game::Instance(), so both act on the same game only when the caller passes
// that instance. It must stay alive for as long as the console may use the pointers.
std::vector<GameConsoleCommands::Entry> GameConsoleCommands::Entries(Game& game)
{
    return {
        {"D", "D", PlayDialog, nullptr},
        {"SR", "SR", ShipRotate, nullptr},
        {"SunColor", "SunColor", SunColor, nullptr},
        {"SunAmbient", "SunAmbient", SunAmbient, nullptr},
        {"Stereo", "Stereo", Stereo, nullptr},
        {"Shadows", "Shadows", Shadows, nullptr},
        {"DebugSounds", "DebugSounds", DebugSounds, nullptr},
        {"HDRBloom", "HDRBloom", HdrBloom, nullptr},
        {"HDRColorize", "HDRColorize", HdrColorize, nullptr},
        {"HDRColorizeClamp", "HDRColorizeClamp", HdrColorizeClamp, nullptr},
        {"PS", "PlanetScaleFactor", PlanetScaleFactor, nullptr},
        {"SLimiter", "SLimiter", SoundLimiter, nullptr},
        {"SLimiterON", "SLimiterON", SoundLimiterOn, nullptr},
        {"SLimiterOFF", "SLimiterOFF", SoundLimiterOff, nullptr},
        {"PSoftZ", "PSoftZ", ParticleSoftZ, nullptr},
        {"Doppler", "Doppler", Doppler, nullptr},
        {"stats", "Show/Hide stats", nullptr, &game.statsVariable},
        {"hud", "Show/Hide HUD", nullptr, &game.hudVariable},
        {"TestMsg", "Show test message", TestMessage, nullptr},
        {"EarnAch", "Earn achievement", EarnAchievements, nullptr},
        {"GetAch", "Get achievement info", GetAchievement, nullptr},
        {"GetAllAch", "Get all achievements info", GetAllAchievements, nullptr},
        {"ShowAchUI", "Show achievements UI", ShowAchievementsView, nullptr},
        {"AddPoints", "Add player points", AddPlayerPoints, nullptr},
        {"TestLeaderboard", "test fill leaderboards", TestLeaderboard, nullptr},
        {"TestScr", "test show screen", TestScreen, nullptr},
        {"TestPrt", "test prt", TestParticles, nullptr},
        {"TestSave", "test save", TestSave, nullptr},
        {"TestCutscene", "TestCutscene", TestCutscene, nullptr},
        {"AddAllQuests", "add all quests", AddAllQuests, nullptr},
        {"EnableAllQuestMovies", "enable all quest movies", EnableAllQuestMovies, nullptr},
    };
}

bool GameConsoleCommands::Register(Console& console, Game& game)
{
    bool all = true;
    for (const Entry& entry : Entries(game))
    {
        const bool stored = entry.variable != nullptr
                                ? console.RegisterI32(entry.name, entry.description, entry.variable)
                                : console.RegisterCommand(entry.name, entry.description, entry.command);
        // The row was registered in the statement above, before this test, so one refusal does not
        // keep later rows out: if the third fails, the rest are still tried and the result is
        // false.
        all = stored && all;
    }
    return all;
}
