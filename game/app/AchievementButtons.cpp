/*
 * Keeps the achievement buttons of one interface screen in step with the list the online service
 * delivers. RequestAchievements disables the buttons and asks for the list;
 * TakeDeliveredAchievements, polled each frame, moves a delivered list into shown_ and has the
 * earned buttons enabled. ShowAchievementText later answers a chosen button from the same shown_,
 * so it finds nothing before a first delivery. Buttons and achievements are matched by number
 * alone, read from the start of the achievement's identifier.
 */
#include "game/app/AchievementButtons.h"

#include "game/app/GameServiceListeners.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "services/OnlineService.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kAchievementKeyPrefix = "translate";
constexpr std::uint32_t kAchievementKeyMinLength = 10;

// The achievement's number; 0 when its identifier does not start with one.
std::int32_t AchievementNumber(const AchievementInfo& achievement)
{
    // Parsing stops at the first character that is no digit, so "12_x" gives 12. A result of 0
    // maps to the action just below the first achievement's, which the range check in
    // RefreshAchievementButtons drops.
    return static_cast<std::int32_t>(std::strtol(achievement.id.CStr(), nullptr, 10));
}
} // namespace

AchievementButtons::AchievementButtons(InterfaceManager& interface, GameServiceListeners& listeners,
                                       OnlineService* online)
    : interface_(interface), listeners_(listeners), online_(online)
{
}

void AchievementButtons::RequestAchievements()
{
    InterfaceScreen* screen = interface_.FindScreen(kScreen);
    if (!screen)
        return;
    DisableButtons();
    if (InterfaceButton* waiting = screen->FindButton(kWaitingButton))
        waiting->disabled = 1;
    if (InterfaceTextField* field = screen->FindTextField(kTextField))
        field->Clear();
    if (online_)
        online_->ReadAchievements(0);
}

void AchievementButtons::TakeDeliveredAchievements()
{
    if (listeners_.TakeDeliveredAchievements(shown_))
        RefreshAchievementButtons();
}

void AchievementButtons::RefreshAchievementButtons()
{
    // The list stays in shown_ even when another screen is up; only the buttons are left alone.
    if (interface_.GetCurrentScreenId() != kScreen)
        return;
    DisableButtons();
    const InterfaceScreen* screen = interface_.FindScreen(kScreen);
    for (const AchievementInfo& achievement : shown_)
    {
        // Numbers without a button of their own stay off the screen.
        const std::int32_t action = AchievementNumber(achievement) + ActionIds::kFirstAchievement - 1;
        // Achievement 70 gives action 500 and is the last one accepted; 71 gives 501 and is
        // skipped.
        if (!achievement.earned || action < ActionIds::kFirstAchievement || action > kLastAction)
            continue;
        if (InterfaceButton* button = screen->FindButtonByAction(action))
            button->disabled = 0;
    }
}

void AchievementButtons::ShowAchievementText(std::int32_t action)
{
    const InterfaceScreen* screen = interface_.FindScreen(kScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kTextField) : nullptr;
    if (!field)
        return;
    for (const AchievementInfo& achievement : shown_)
    {
        // The reverse of the sum in RefreshAchievementButtons: the first achievement action gives
        // number 1.
        if (AchievementNumber(achievement) != action - ActionIds::kFirstAchievement + 1)
            continue;
        // Copies are translated, so shown_ keeps the texts as they were delivered.
        WString name = achievement.name;
        WString description = achievement.description;
        WString locked = achievement.lockedDescription;
        TranslateIfKey(name);
        TranslateIfKey(description);
        TranslateIfKey(locked);
        // The locked description is used only for an unearned achievement that has one; otherwise
        // the plain description is shown.
        const WString& shown = achievement.earned || locked.IsEmpty() ? description : locked;
        WString text = name;
        text.Append(u"\n", 1);
        text.Append(shown.CStr(), shown.Length());
        field->SetText(text);
        return;
    }
}

void AchievementButtons::DisableButtons() const
{
    const InterfaceScreen* screen = interface_.FindScreen(kScreen);
    if (!screen)
        return;
    for (std::int32_t action = ActionIds::kFirstAchievement; action <= kLastAction; ++action)
    {
        if (InterfaceButton* button = screen->FindButtonByAction(action))
            button->disabled = 1;
    }
}

bool TranslateIfKey(WString& text)
{
    if (text.Length() < kAchievementKeyMinLength)
        return false;
    String key;
    NarrowFromWide(text, key);
    // The prefix alone is not enough: ordinary text may begin with the same word, so the table
    // must know the key too.
    if (std::strncmp(key.CStr(), kAchievementKeyPrefix, std::strlen(kAchievementKeyPrefix)) != 0 ||
        !GetTranslationTable().HasKey(key.CStr()))
        return false;
    text = Translate(key.CStr());
    return true;
}

void NarrowFromWide(const WString& wide, String& narrow)
{
    // One byte per unit keeps the length equal; U+0416, for example, becomes the byte 0x16.
    std::string bytes(wide.Length(), '\0');
    for (std::uint32_t index = 0; index < wide.Length(); ++index)
        bytes[index] = static_cast<char>(wide[index] & 0xFF);
    narrow.Assign(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
