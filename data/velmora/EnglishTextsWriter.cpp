/*
 * Collects the game's English texts as pairs of key and text and writes them as one language file.
 * Most pairs stand in constant tables grouped by where the texts are used; the flight keys come
 * from FlightKeyTable, and the plain letter, digit and function keys are generated in loops. Texts
 * joins all of these into one list of records, and Write hands that list to LanguageFileWriter.
 * Nothing checks the keys against each other, so whoever adds an entry must make sure that its key
 * is not already in another table or made by a loop.
 */
#include "EnglishTextsWriter.h"

#include "DemoSetFolder.h"
#include "FlightKeyTable.h"

#include "game/app/menus/FileNotices.h"
#include "game/app/menus/StopNotice.h"

#include <string>
#include <vector>

namespace
{
    // The texts are ASCII.
    struct Entry
    {
        // The key is matched by its spelling, so odd-looking names such as "translateTolvVK_TAB"
        // must stay exactly as they are. Similar keys are separate entries: "translateTxtLoading"
        // and "translateLoading" both say "Loading...", and changing one leaves the other as it
        // was. The pointer is stored as it is, so it has to refer to text that lives as long as
        // the table, as a string literal does.
        const char* key;
        // Copied on without trimming or filling in. Placeholders such as {0}, {1} and %u must
        // survive a rewording, since they mark where a value goes. Spaces at the end count as
        // well: "Time left: " and "Autosave: " end in one so that what is appended does not stick
        // to the colon.
        const char* text;
    };

    using Records = std::vector<LanguageFileWriter::Record>;

    // Every record of the list passes through here, whether it comes from a table, a loop or the
    // flight keys. It appends without looking for the key first, so adding the same key twice
    // leaves two records in the list and does not replace the first.
    void Add(Records& texts, const std::string& key, const std::string& text)
    {
        // The tables hold narrow strings while the record takes the widened form, so the
        // conversion is done in this one place. A text with letters outside ASCII would break the
        // rule the tables are written by.
        texts.push_back({key, LanguageFileWriter::Widened(text)});
    }

    // Adds a whole table in its written order. The number of arguments tells the two overloads
    // apart: a table comes as one argument, a single text as a key and a text. An empty table adds
    // nothing.
    void Add(Records& texts, const std::vector<Entry>& entries)
    {
        // The entry's pointers become strings for the call, so neither of them may be null.
        for (const Entry& entry : entries)
            Add(texts, entry.key, entry.text);
    }

    // Captions and titles of the interface files.
    const std::vector<Entry> kScreenTexts = {
        {"translateTxtGameTitle", "VELMORA"},
        {"translateTxtPleaseWait", "Please wait..."},
        {"translateTxtChooseLanguage", "Choose your language"},
        {"translateTxtLoading", "Loading..."},
        {"translateLoading", "Loading..."},
        {"translateTxtPressStart", "Press START"},
        {"translateTxtChooseChapter", "Choose a chapter"},
        {"translateTxtPlayedChapter", "Played before"},
        {"translateTxtBriefing", "Mission briefing"},
        {"translateTxtStatistics", "Statistics"},
        {"translateTxtAchievements", "Achievements"},
        {"translateTxtLeaderboards", "Leaderboards"},
        {"translateTxtCredits", "Credits"},
        {"translateTxtGameOverTitle", "Game over"},
        {"translateTxtExitGame", "Exit game"},
        {"translateTxtOptions", "Options"},
        {"translateTxtPictureOptions", "Picture"},
        {"translateTxtSoundOptions", "Sound"},
        {"translateTxtControlOptions", "Controls"},
        {"translateTxtKeyAssignment", "Key assignment"},
        {"translateTxtDisplayOptions", "Display"},
        {"translateTxtRestartNeeded", "The change takes effect when the game is started again."},
        {"translateTxtStrategicMap", "Strategic map"},
        {"translateTxtHangar", "Hangar"},
        {"translateTxtUpgrades", "Upgrades"},
        {"translateTxtCargo", "Cargo"},
        {"translateTxtCargoUnits", "Cargo units:"},
        {"translateTxtCargoUnitPrice", "Price per unit:"},
        {"translateTxtQuestLog", "Quest log"},
        {"translateTxtQuestDetails", "Quest"},
        {"translateTxtGameMenu", "Game paused"},
        {"translateTxtStorage", "Storage"},
        {"translateBtnStart", "Start mission"},
        {"translateBtnContinueSaved", "Load saved game"},
        {"translateBtnStartAnew", "Start anew"},
        {"translateBtnOptions", "Options"},
        {"translateBtnStatistics", "Statistics"},
        {"translateBtnLeaderboards", "Leaderboards"},
        {"translateBtnCredits", "Credits"},
        {"translateBtnQuit", "Quit"},
        {"translateBtnBack", "Back"},
        {"translateBtnYes", "Yes"},
        {"translateBtnNo", "No"},
        {"translateBtnOk", "OK"},
        {"translateBtnCancel", "Cancel"},
        {"translateBtnRetry", "Try again"},
        {"translateBtnMainMenu", "Main menu"},
        {"translateBtnExitGame", "Exit game"},
        {"translateBtnResume", "Resume"},
        {"translateBtnChapter1", "Chapter 1"},
        {"translateBtnChapter2", "Chapter 2"},
        {"translateBtnChapter3", "Chapter 3"},
        {"translateBtnChapter4", "Chapter 4"},
        {"translateBtnChapter5", "Chapter 5"},
        {"translateBtnChapter6", "Chapter 6"},
        {"translateBtnChapter7", "Chapter 7"},
        {"translateBtnChapter8", "Chapter 8"},
        {"translateBtnChapter9", "Chapter 9"},
        {"translateBtnChapter10", "Chapter 10"},
        {"translateBtnAchievement1", "First blood"},
        {"translateBtnAchievement2", "Ace"},
        {"translateBtnAchievement3", "Survivor"},
        {"translateBtnAchievement4", "Sharpshooter"},
        {"translateBtnAchievement5", "Collector"},
        {"translateBtnAchievement6", "Veteran"},
        {"translateBtnMyBestScore", "My best score"},
        {"translateBtnTopScores", "Top scores"},
        {"translateBtnScoresAroundMe", "Scores around mine"},
        {"translateBtnPicture", "Picture"},
        {"translateBtnSound", "Sound"},
        {"translateBtnControls", "Controls"},
        {"translateBtnKeys", "Keys"},
        {"translateBtnDisplay", "Display"},
        {"translateBtnLanguage", "Language"},
        {"translateBtnStorageDevice", "Storage device"},
        {"translateBtnSunFlare", "Sun flare"},
        {"translateBtnCinemaLook", "Cinema look"},
        {"translateBtnHudDistance", "HUD distance"},
        {"translateBtnHudScale", "HUD size"},
        {"translateBtnHudAlpha", "HUD opacity"},
        {"translateBtnFullScreen", "Full screen"},
        {"translateBtnVerticalSync", "Vertical sync"},
        {"translateBtnResolution", "Resolution"},
        {"translateBtnMusicVolume", "Music"},
        {"translateBtnEffectsVolume", "Effects"},
        {"translateBtnVoiceVolume", "Voices"},
        {"translateBtnAutoTargeting", "Automatic targeting"},
        {"translateBtnInvertMouse", "Invert vertical axis"},
        {"translateBtnAutoLevel", "Level the ship automatically"},
        {"translateBtnPadMotion", "Pad motion control"},
        {"translateBtnMouseSensitivity", "Mouse sensitivity"},
        {"translateBtnDefaultKeys", "Default keys"},
        {"translateBtnMonitor", "Monitor"},
        {"translateBtn3DView", "3D view"},
        {"translateBtnDetail", "Detail"},
        {"translateBtnStereoSeparation", "Stereo separation"},
        {"translateBtnQuestLog", "Quest log"},
        {"translateBtnCloseMap", "Close map"},
        {"translateMapLegendPlayer", "Your fighter"},
        {"translateMapLegendRaiders", "Raider fleet"},
        {"translateMapLegendSun", "Sun"},
        {"translateMapLegendPlanet", "Planet"},
        {"translateMapLegendMoon", "Moon"},
        {"translateMapLegendTarget", "Mission target"},
        {"translateBtnJump", "Jump"},
        {"translateBtnUndock", "Undock"},
        {"translateBtnNextShip", "Next ship"},
        {"translateBtnUpgrades", "Upgrades"},
        {"translateBtnSellCargo", "Sell cargo"},
        {"translateBtnSellOne", "Sell one unit"},
        {"translateBtnSellAll", "Sell all"},
        {"translateBtnUpgradeEngines", "Engines"},
        {"translateBtnBuy", "Buy"},
        {"translateBtnUpgradeCannons", "Cannons"},
        {"translateBtnUpgradeShields", "Shields"},
        {"translateBtnUpgradeScanner", "Scanner"},
        {"translateBtnUpgradeFlares", "Flare launcher"},
        {"translateBtnQuestStartVideo", "Briefing"},
        {"translateBtnQuestEndVideo", "Debriefing"},
        {"translateBtnQuestFailVideo", "Failure report"},
    };

    // Texts the game's code asks for.
    const std::vector<Entry> kGameTexts = {
        {"translateExitGameInfoWarning",
         "Progress since the last checkpoint will be lost. Do you really want to quit?"},
        {"translateGettingLeaderboard", "Getting the leaderboard..."},
        {"translateFailedToGetLeaderboard", "The leaderboard could not be read."},
        {"translateLeaderboardIsEmpty", "No scores yet."},
        {"translateTxtSendingScore", "Sending your score..."},
        {"translateTxtSendScoreFailed", "Your score could not be sent."},
        {"translateHUDAutopilot", "Autopilot engaged. Press {0} to take the controls."},
        {"translateHUDPressToDock", "Press {0} to dock."},
        {"translateHUDPressToSkipDialogue", "Press {0} to skip the transmission."},
        {"translatePauseMode", "PAUSED"},
        {"translateKbdAssigning", "Press a key..."},
        {"translateKbdNotAssigned", "not assigned"},
        {"translateKbdUnknownTolvVK", "unknown key"},
        {"translateQuestStatusActive", "Active"},
        {"translateQuestStatusComplete", "Complete"},
        {"translateQuestStatusFailed", "Failed"},
        {"translateSavingErrorCantLoadOtherUserSave", "This saved game belongs to another player."},
        {"translateStatisticsLabelPlayerships", "Your ships:"},
        {"translateStatisticsLabelCurrentPlayership", "Flying now:"},
        {"translateStatisticsLabelPlayershipsNone", "none"},
        {"translateStatisticsLabelCash", "Credits:"},
        {"translateStatisticsLabelPlayerPoints", "Points:"},
        {"translateStatisticsLabelTimePlaying", "Time played:"},
        {"translateStatisticsLabelKills", "Kills:"},
        {"translateStatisticsLabelMoreKills", "and more"},
        {"translateStatisticsLabelKillsNone", "none yet"},
        {"translateStatisticsLabelNoGame",
         "No game is loaded yet. Your figures show here once you start a chapter or load a saved game."},
        {"translateTxtGameOver00", "Your ship was destroyed."},
        {"translateTxtGameOver01", "The carrier was lost with all hands."},
        {"translateTxtGameOver02", "The mission failed."},
        {"translateTxtGameOver03", "You left the battle."},
        {"translateTxtGameOver04", "The enemy fleet reached its target."},
        {"translateTxtGameOver05", "Victory! The sector is safe again."},
        {"translateTxtSaving", "Saving..."},
        {"translateTxtSaveTitle", "Velmora"},
        {"translateTxtSaveSubtitleProfile", "Profile"},
        {"translateTxtSaveAutosave", "Autosave: "},
        {"translateTxtSaveSavedGame", "Saved game: "},
        {"translateTxtSaveDescriptionProfile", "Your options and key assignment."},
        {"translateTxtSaveDescriptionCampaign", "Campaign: "},
        {"translateTxtSaveDescriptionChapter", "Chapter: "},
        {"translateTxtSaveDescriptionTimePlaying", "Time played: "},
        {"translateXBoxSavingContentMessage", "Saving. Please do not switch the computer off."},
        {"translateXBoxDeviceUnpluggedInfo", "The storage device was removed."},
        {"translateTxtSavedGameNotLoaded", "The saved game could not be loaded: its file is damaged or unreadable."},
        {"translateTxtProfileNotRead", "Your settings could not be read.\nThe game starts with its defaults. The "
                                       "damaged file is kept as {0} in {1}."},
        {StopNotice::kTitle.key, StopNotice::kTitle.english},
        {StopNotice::kFileLine.key, StopNotice::kFileLine.english},
        {StopNotice::kAdvice.key, StopNotice::kAdvice.english},
        {StopNotice::kQuit.key, StopNotice::kQuit.english},
        {FileNotices::kGameFiles.key, FileNotices::kGameFiles.english},
        {FileNotices::kModFiles.key, FileNotices::kModFiles.english},
        {FileNotices::kMoreFiles.key, FileNotices::kMoreFiles.english},
        {FileNotices::kGameAdvice.key, FileNotices::kGameAdvice.english},
        {FileNotices::kModAdvice.key, FileNotices::kModAdvice.english},
        {"translateXBoxDownloadableContentDamagedInfoFormat", "The downloaded content {0} is damaged."},
        {"translateXBoxUnknownDownloadableContentDamagedInfoFormat", "Downloaded content is damaged."},
        {"translatePS3NotEnoughFreeSpaceForSaveMessageRequiredKB", "Saving needs {0} KB of free space."},
        {"translate3DViewOff", "Off"},
        {"translate3DViewNative", "Native"},
        {"translate3DViewAnaglyph", "Anaglyph"},
        {"translate3DViewHSplit", "Side by side"},
        {"translateDetailLow", "Low"},
        {"translateDetailMedium", "Medium"},
        {"translateDetailHigh", "High"},
        {"translateDetailVeryHigh", "Very high"},
    };

    // The HUD's texts and its numbered messages.
    const std::vector<Entry> kHudTexts = {
        {"translateShieldsLow", "SHIELDS LOW"},
        {"translateMissileHoming", "MISSILE LOCKED ON YOU"},
        {"translateFireFlare", "FIRE FLARES"},
        {"translateHUDTargetShield", "Shield"},
        {"translateHUDTargetHP", "Hull"},
        {"translateHUDTargetArmor", "Armour"},
        {"translateHUDTargetDistance", "Distance"},
        {"translateHUDMeters", "m"},
        {"translateHUDKilometers", "km"},
        {"translateEngine", "Engine"},
        {"translateCannon", "Cannon"},
        {"translateUpgradeStatsEngine", "Speed {0}   Power {1}"},
        {"translateUpgradeStatsCannon", "Damage {0}   Shots {1}"},
        {"translateUpgradeStatsShield", "Shield strength {0}"},
        {"translateUpgradeStatsScanner", "Scanner range {0}"},
        {"translateUpgradeStatsFlareCannon", "Flares {0}"},
        {"translateMapShipsCountFormat", "x%u"},
        {"translateMapLabelShipPrice", "Salvage: "},
        {"translateMapLabelShipPriceSuffix", "/unit"},
        {"translateMessage01", "Mission started."},
        {"translateMessage02", "New objective received."},
        {"translateMessage03", "Objective complete."},
        {"translateMessage04", "Objective failed."},
        {"translateMessage05", "Enemy fighters approaching."},
        {"translateMessage06", "Enemy fleet detected."},
        {"translateMessage07", "Return to the carrier."},
        {"translateMessage08", "Incoming transmission."},
        {"translateMessage09", "Time left: "},
        {"translateMessage10", "Targets left: "},
        {"translateMessage11", "Carrier under attack!"},
        {"translateMessage12", "Hull critical!"},
        {"translateMessage13", "Pickup collected."},
        {"translateMessage14", "Docking clearance granted."},
        {"translateMessage15", "Hyperjump ready."},
        {"translateMessage16", "Autopilot engaged."},
        {"translateMessage17", "Autopilot off."},
        {"translateMessage18", "No target for the autopilot."},
        {"translateMessage19", "Outside the battle area: turning back."},
        {"translateMessage41", "Points +"},
        {"translateMessage42", "Points "},
        {"translateMessage44", "Quest log updated."},
        {"translateMessage58", "Game saved."},
        {"translateMessage59", "Hint: energy to shields keeps you alive in a dogfight."},
        {"translateMessage60", "Weak spot hit!"},
        {"translateMessage61", "Hint: flares draw homing missiles away from your ship."},
        {"translateMessage62", "Hint: the afterburner helps you escape, but not for long."},
        {"translateMessage63", "Hint: dock at a friendly carrier to repair and re-arm."},
        {"translateMessage64", "Hint: target parts of large ships to disable them."},
        {"translateMessage65", "Hint: the strategic map shows where the enemy fleets move."},
        {"translateMessage79", "Hint: linked fire shoots every cannon at once."},
        {"translateMessage80", "Hangar doors opening."},
        {"translateMessage81", "Hangar doors closing."},
        {"translateMessage82", "Hint: upgrades are bought in the hangar."},
        {"translateMessage84", "Limited ammunition."},
        {"translateMessage85", "Hint: the quest log lists what is left to do."},
        {"translateMessage86", "Hint: keys can be changed in the options."},
        {"translateMessage94", "Achievement unlocked!"},
    };

    // Key names whose label is not simply the name's end.
    const std::vector<Entry> kKeyLabels = {
        {"translateTolvVK_BACKSPACE", "Backspace"}, {"translateTolvVK_TAB", "Tab"},
        {"translateTolvVK_RETURN", "Enter"},        {"translateTolvVK_SHIFT", "Shift"},
        {"translateTolvVK_CTRL", "Ctrl"},           {"translateTolvVK_ALT", "Alt"},
        {"translateTolvVK_PAUSE", "Pause"},         {"translateTolvVK_ESCAPE", "Esc"},
        {"translateTolvVK_SPACE", "Space"},         {"translateTolvVK_PAGEUP", "Page Up"},
        {"translateTolvVK_PAGEDOWN", "Page Down"},  {"translateTolvVK_END", "End"},
        {"translateTolvVK_HOME", "Home"},           {"translateTolvVK_LEFT", "Left arrow"},
        {"translateTolvVK_UP", "Up arrow"},         {"translateTolvVK_RIGHT", "Right arrow"},
        {"translateTolvVK_DOWN", "Down arrow"},     {"translateTolvVK_INSERT", "Insert"},
        {"translateTolvVK_DELETE", "Delete"},       {"translateTolvVK_MULTIPLY", "Num *"},
        {"translateTolvVK_ADD", "Num +"},           {"translateTolvVK_SUBTRACT", "Num -"},
        {"translateTolvVK_DECIMAL", "Num ."},       {"translateTolvVK_DIVIDE", "Num /"},
        {"translateTolvVK_LEFTSHIFT", "Left Shift"}, {"translateTolvVK_RIGHTSHIFT", "Right Shift"},
        {"translateTolvVK_LEFTCTRL", "Left Ctrl"},  {"translateTolvVK_RIGHTCTRL", "Right Ctrl"},
        {"translateTolvVK_LEFTALT", "Left Alt"},    {"translateTolvVK_RIGHTALT", "Right Alt"},
        {"translateTolvVK_SEMICOLON", ";"},         {"translateTolvVK_EQUALS", "="},
        {"translateTolvVK_COMMA", ","},             {"translateTolvVK_MINUS", "-"},
        {"translateTolvVK_PERIOD", "."},            {"translateTolvVK_SLASH", "/"},
        {"translateTolvVK_GRAVE", "`"},             {"translateTolvVK_LBRACKET", "["},
        {"translateTolvVK_BACKSLASH", "\\"},        {"translateTolvVK_RBRACKET", "]"},
        {"translateTolvVK_APOSTROPHE", "'"},
    };

    // The pad's controls as buttons show them beside their captions.
    const std::vector<Entry> kPadLabels = {
        {"<!XBPad_Key_START!>", "START"},
        {"<!XBPad_Key_BACK!>", "BACK"},
        {"<!XBPad_Key_DPAD_Left!>", "Left"},
        {"<!XBPad_Key_DPAD_Right!>", "Right"},
        {"<!XBPad_Key_DPAD_Up!>", "Up"},
        {"<!XBPad_Key_DPAD_Down!>", "Down"},
        {"<!XBPad_Key_X!>", "X"},
        {"<!XBPad_Key_B!>", "B"},
        {"<!XBPad_Key_Y!>", "Y"},
        {"<!XBPad_Key_A!>", "A"},
        {"<!XBPad_Key_LB!>", "LB"},
        {"<!XBPad_Key_RB!>", "RB"},
        {"<!XBPad_Key_LS_Press!>", "LS"},
        {"<!XBPad_Key_RS_Press!>", "RS"},
        {"<!XBPad_Key_LT!>", "LT"},
        {"<!XBPad_Key_RT!>", "RT"},
    };

    // Letters, digits, number-pad digits and function keys are labelled by
    // the end of their names.
    void AddNamedKeys(Records& texts)
    {
        // Appended, not added: GCC's link-time optimiser takes a short
        // string plus a character for an overflow.
        const auto withKey = [](std::string text, char key) { return text.append(1, key); };
        // Relies on the letters following one another without gaps, as they do in ASCII. 'A' gives
        // the key "translateTolvVK_A" with the label "A". The letter F gives "translateTolvVK_F",
        // which does not clash with the function keys below, because those always have a number
        // after the F.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            Add(texts, withKey("translateTolvVK_", letter), std::string(1, letter));
        // Each digit gives two records, one for the main keyboard and one for the number pad,
        // twenty in all.
        for (char digit = '0'; digit <= '9'; ++digit)
        {
            // For '7' this is the key "translateTolvVK_7" with the label "7". The string
            // constructor with a count of 1 makes a text of the character itself and not of its
            // numeric value.
            Add(texts, withKey("translateTolvVK_", digit), std::string(1, digit));
            // For '7' this is "translateTolvVK_NUMPAD7" with the label "Num 7". The prefix keeps
            // it apart from the main keyboard's 7 on screen and matches the pad's other labels in
            // kKeyLabels, such as "Num +" and "Num /".
            Add(texts, withKey("translateTolvVK_NUMPAD", digit), withKey("Num ", digit));
        }
        // Counts with an int because the numbers go up to two digits, which a single character
        // could not hold: 12 gives "translateTolvVK_F12" with the label "F12". With the 26 letters
        // and 20 digit records, these 24 bring the function to 70 records.
        for (int function = 1; function <= 24; ++function)
            Add(texts, "translateTolvVK_F" + std::to_string(function), "F" + std::to_string(function));
    }
}

// Builds the full list anew on each call and returns it by value, so a caller may change its copy
// without touching the tables. The order of the calls below is the order of the records. A new
// table has no effect until it is added here as well.
std::vector<LanguageFileWriter::Record> EnglishTextsWriter::Texts()
{
    Records texts;
    // A title and a button with the same wording have a key each: "Options" stands under
    // "translateTxtOptions" and "translateBtnOptions", so either can be reworded alone. The
    // chapter buttons run from 1 to 10 and the achievements from 1 to 6; a further one needs its
    // own entry, because these are not generated.
    Add(texts, kScreenTexts);
    // Nine of these entries take both key and English text from the constants of StopNotice and
    // FileNotices, so their wording is changed there and follows here by itself. The others are
    // written out in the table. The message about unreadable settings holds a line break and two
    // placeholders, and both {0} and {1} have to stay when it is reworded.
    Add(texts, kGameTexts);
    // The numbered messages have gaps: after "translateMessage19" comes "translateMessage41". The
    // number is part of the key, so entries must not be renumbered to close a gap, and a new
    // message needs a free number. Numbers below ten are written with a leading zero, as in
    // "translateMessage01".
    Add(texts, kHudTexts);
    // Key and label both come from the flight key table, so a flight key added there gets its text
    // here without a second list to keep in step.
    for (const FlightKey& key : FlightKeyTable::Keys())
        Add(texts, key.labelKey, key.label);
    // Covers the keys whose label can be worked out from the name. The next table holds the ones
    // that need a label of their own, such as "Page Up" for PAGEUP or ";" for SEMICOLON. The two
    // sets do not overlap, and a key moved from one to the other must leave the first.
    AddNamedKeys(texts);
    Add(texts, kKeyLabels);
    // These keys have another form, "<!XBPad_Key_A!>" in place of the "translate" prefix, and the
    // marks at both ends belong to the key. They cannot clash with the keyboard's records, even
    // where the label is the same, as with the letter A.
    Add(texts, kPadLabels);
    return texts;
}

// The list is made fresh for each call, so writing twice gives the same records both times. The
// result is passed on unchanged from LanguageFileWriter; a false therefore means that its write
// failed, as nothing before it reports an error.
bool EnglishTextsWriter::Write(const DemoSetFolder& folder)
{
    return LanguageFileWriter::Write(folder, kFile, Texts());
}
