#pragma once

#include <cstdint>

class Game;
struct DamagedContentEntry;

// The notices over the screens the game raises itself: the damaged packs,
// the removed storage device and the storage that lacks room for a save.
// Raising one clears the others. Main thread only, but for
// QueueDamagedContent.
class ScreenNotices
{
public:
    explicit ScreenNotices(Game& game) : game_(game) {}

    // From the file callback's thread: a damaged downloadable pack, reported
    // once per name whatever its letter case.
    void QueueDamagedContent(const DamagedContentEntry& entry);
    // Back to the screen the storage-device notice came over; with
    // prepareStorage the storage is asked for room for a save.
    void CloseDeviceNotice(bool prepareStorage);
    // The notice that the storage lacks the room for a save, on screen 39,
    // and its closing back to the screen it came over.
    void ShowSpaceNotice();
    void CloseSpaceNotice();

private:
    static constexpr const char* kSpaceNoticeKey = "translatePS3NotEnoughFreeSpaceForSaveMessageRequiredKB";
    // The room asked for when the player confirms the device notice.
    static constexpr std::uint32_t kSaveStorageBytes = 2097152;

    Game& game_;
};
