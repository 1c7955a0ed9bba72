#pragma once

#include <cstdint>

// The actions the interface files' buttons and keys carry, and the start
// actions their screens run when shown. The game handles them and the
// demo-set generator writes them, so both take them from here.
namespace ActionIds
{
    // The menus.
    constexpr std::int32_t kContinueSave = 2;
    constexpr std::int32_t kReset = 3;
    constexpr std::int32_t kQuit = 4;
    constexpr std::int32_t kAutoUp = 5;
    constexpr std::int32_t kSkipIntro = 8;
    constexpr std::int32_t kChapterBack = 20;
    constexpr std::int32_t kStartMission = 42;
    constexpr std::int32_t kAccount = 43;
    constexpr std::int32_t kMainMenu = 99;
    // A new game of mission action - 99.
    constexpr std::int32_t kNewGames = 100;
    constexpr std::int32_t kNewGamesEnd = 110;
    constexpr std::int32_t kFirstChapter = 110;
    // The briefing: load the saved game, or start the chosen chapter.
    constexpr std::int32_t kLoadSaved = 111;
    constexpr std::int32_t kNewMission = 113;
    constexpr std::int32_t kOnlineOperation = 115;
    // Clears the platform notice; the options' hidden button carries it too.
    constexpr std::int32_t kClearPlatformNotice = 116;
    constexpr std::int32_t kNoticeConfirm = 117;
    constexpr std::int32_t kNoticeCancel = 118;
    constexpr std::int32_t kDamagedContentClose = 119;
    constexpr std::int32_t kCampaigns = 120;
    constexpr std::int32_t kCampaignsEnd = 130;
    // The chapter at list position p > 0 carries action 160 + p; the first
    // chapter has its own action.
    constexpr std::int32_t kLaterChapters = 160;
    constexpr std::int32_t kLaterChaptersEnd = 180;
    // A language loaded at once, or only stored for the next start.
    constexpr std::int32_t kLanguageLoads = 200;
    constexpr std::int32_t kLanguageStores = 216;
    constexpr std::int32_t kLanguagesEnd = 232;
    constexpr std::int32_t kFirstAchievement = 431;

    // The leaderboards.
    constexpr std::int32_t kLeaderboardList = 21;
    constexpr std::int32_t kFirstLeaderboardRow = 22;
    constexpr std::int32_t kPreviousPage = 35;
    constexpr std::int32_t kNextPage = 36;

    // The options.
    constexpr std::int32_t kDefaultKeys = 250;
    constexpr std::int32_t kMonitors[3] = {292, 293, 294};
    constexpr std::int32_t kRestartNotice = 295;
    constexpr std::int32_t kResolutions[3] = {296, 302, 303};
    constexpr std::int32_t kViewModes[3] = {297, 298, 299};
    constexpr std::int32_t kFullScreen = 300;
    constexpr std::int32_t kVSync = 301;
    constexpr std::int32_t kAutoTargetting = 305;
    constexpr std::int32_t kInvert = 310;
    constexpr std::int32_t kMusicVolume = 801;
    constexpr std::int32_t kEffectsVolume = 802;
    constexpr std::int32_t kVoiceVolume = 803;
    constexpr std::int32_t kHudAlpha = 811;
    constexpr std::int32_t kHudScale = 812;
    constexpr std::int32_t kHudDistance = 813;
    constexpr std::int32_t kFlare = 814;
    constexpr std::int32_t kCinema = 815;
    // Leaving an option screen saves the profile.
    constexpr std::int32_t kSaveProfile = 816;
    constexpr std::int32_t kSixAxis = 817;
    constexpr std::int32_t kMouseSensitivity = 818;
    constexpr std::int32_t kStereo = 819;

    // The flight: its map, the game menu, the dialogs and the quest log.
    constexpr std::int32_t kCloseMapView = 6;
    constexpr std::int32_t kJump = 7;
    constexpr std::int32_t kMapPick = 9;
    constexpr std::int32_t kDockFromMap = 10;
    constexpr std::int32_t kSwitchShip = 11;
    constexpr std::int32_t kUndock = 12;
    constexpr std::int32_t kPauseDialog = 16;
    constexpr std::int32_t kResumeDialog = 17;
    constexpr std::int32_t kSellOne = 38;
    constexpr std::int32_t kSellAll = 39;
    // Skips the transmission or the movie, else turns to the target.
    constexpr std::int32_t kContext = 41;
    constexpr std::int32_t kFade = 42;
    constexpr std::int32_t kOpenMapView = 50;
    constexpr std::int32_t kQuestLog = 52;
    constexpr std::int32_t kStartQuestVideo = 54;
    constexpr std::int32_t kEndQuestVideo = 55;
    constexpr std::int32_t kFailQuestVideo = 56;
    constexpr std::int32_t kLeaveQuestVideo = 57;
    constexpr std::int32_t kReplayQuestVideo = 58;
    constexpr std::int32_t kCargo = 59;
    constexpr std::int32_t kMenuRun = 306;
    constexpr std::int32_t kMenuPause = 307;
    constexpr std::int32_t kQuestLogUp = 308;
    constexpr std::int32_t kQuestLogDown = 309;
    constexpr std::int32_t kOpenMap = 325;
    constexpr std::int32_t kGameMenu = 326;
    // The upgrades screen: each part's row is four buttons found by action,
    // from its base: the level bar, the buy button, the stats and the price.
    constexpr std::int32_t kShieldUpgradeRow = 401;
    constexpr std::int32_t kEnginesUpgradeRow = 405;
    constexpr std::int32_t kScannerUpgradeRow = 409;
    constexpr std::int32_t kFlareCannonUpgradeRow = 413;
    constexpr std::int32_t kFirstCannonUpgradeRow = 417;
    constexpr std::int32_t kCannonUpgradeRows = 3;
    constexpr std::int32_t kUpgradeRowActions = 4;
    constexpr std::int32_t kUpgradeBuy = 1;
    constexpr std::int32_t kUpgradeStats = 2;
    constexpr std::int32_t kUpgradePrice = 3;
    // A quest's details from the log (this plus the quest's ID), or from
    // the strategic map.
    constexpr std::int32_t kQuestsFromLog = 10000;
    constexpr std::int32_t kQuestDetails = 20000;
    constexpr std::int32_t kQuestsEnd = 30000;
} // namespace ActionIds

// Buttons the game fills by ID rather than by action.
namespace ButtonIds
{
    // The cash on the upgrades and the cargo sale screens.
    constexpr std::int32_t kCash = 15;
    // The cargo sale's figures: the ship's cargo units and the bay's price
    // for one.
    constexpr std::int32_t kCargoUnits = 40;
    constexpr std::int32_t kUnitPrice = 37;
} // namespace ButtonIds

// The actions a screen runs each time it is shown.
namespace StartActionIds
{
    constexpr std::int32_t kPictureOptions = 1;
    constexpr std::int32_t kSoundOptions = 2;
    constexpr std::int32_t kControlOptions = 3;
    constexpr std::int32_t kUpgrades = 4;
    constexpr std::int32_t kKeyBindings = 5;
    constexpr std::int32_t kCargoSale = 6;
    constexpr std::int32_t kPadButtons = 7;
    // The chapter list asks for the save slots, whose answer turns the first
    // chapter's button into "new mission"; a briefing fills in its chapter.
    constexpr std::int32_t kSlotList = 8;
    constexpr std::int32_t kMap = 10;
    constexpr std::int32_t kStatistics = 11;
    constexpr std::int32_t kBriefing = 12;
    constexpr std::int32_t kCredits = 13;
    constexpr std::int32_t kLeaderboardCheck = 14;
    constexpr std::int32_t kScoreSubmission = 15;
    constexpr std::int32_t kDockScreen = 16;
    constexpr std::int32_t kHideScoreField = 17;
    constexpr std::int32_t kExitWarning = 18;
    constexpr std::int32_t kDisplayOptions = 20;
} // namespace StartActionIds
