#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class GameServiceListeners;
struct DamagedContentEntry;
struct ScreenNotice;

// The notices over the screens the game raises itself: the damaged packs,
// the removed storage device and the storage that lacks room for a save.
// Raising one clears the others. Main thread only, but for
// QueueDamagedContent.
class ScreenNotices
{
public:
    // The game's notices and what raising them touches: the damaged packs'
    // queue (guarded by the service listeners' lock) and its pending flag,
    // the room a save needs, and the screens.
    struct State
    {
        ScreenNotice& spaceNotice;
        ScreenNotice& deviceNotice;
        ScreenNotice& damagedContentNotice;
        std::vector<DamagedContentEntry>& damagedContent;
        std::atomic<std::int32_t>& damagedContentPending;
        GameServiceListeners& listeners;
        const std::int32_t& requiredKB;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit ScreenNotices(State state) : state_(std::move(state)) {}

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

    State state_;
};
