/*
 * Drives the save, load and listing jobs of PlatformServices in a sandboxed save folder and checks
 * both the files left there and the events raised. A request returns 1 when it is taken and 0 when
 * it is refused; the outcome of a taken one comes later as an event in one of two recorders. The
 * helpers Save and List therefore count the events first, make the request and wait for one event
 * more. The name tests at the top call static functions and need no fixture.
 */
#include "support/EventRecorder.h"
#include "support/SaveFolderSandbox.h"

#include "services/PlatformServices.h"
#include "services/SlotEvent.h"
#include "services/SlotSaveInfo.h"

#include "core/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The base class sets up before the service instance is fetched, so the sandbox steps come
    // ahead of all work with the service. Each test gets its own recorders, and their counts start
    // from zero.
    class PlatformServicesTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            services_ = PlatformServices::Instance();
            services_->AddListener(&slotEvents_);
            services_->GetSlotListEvents().AddListener(&listEvents_);
        }

        // gtest destroys the fixture object only after TearDown, so the recorders are still alive
        // while the instance that points to them is taken down.
        void TearDown() override { PlatformServices::DestroyInstance(); }

        SlotEvent Save(std::uint32_t slot, const std::string& bytes, const SlotSaveInfo& info = SlotSaveInfo())
        {
            // Counted before the request: the worker may raise its event before SaveSlot returns,
            // and a count taken afterwards would wait for an event that never comes.
            const std::size_t before = slotEvents_.Events().size();
            EXPECT_EQ(services_->SaveSlot(slot, bytes.data(), static_cast<std::uint32_t>(bytes.size()), info), 1);
            return slotEvents_.WaitFor(before + 1).back();
        }

        std::vector<SlotInfo> List(bool withFileInfo)
        {
            const std::size_t before = listEvents_.Events().size();
            EXPECT_EQ(services_->EnumerateSlots(withFileInfo), 1);
            SlotListEvent event = listEvents_.WaitFor(before + 1).back();
            EXPECT_EQ(event.result, SlotEvent::kSuccess);
            // The tests index the result by position, so it is sorted by slot number instead of
            // relying on the order in which the folder is read.
            std::sort(event.slots.begin(), event.slots.end(),
                      [](const SlotInfo& a, const SlotInfo& b) { return a.slot < b.slot; });
            return event.slots;
        }

        PlatformServices* services_ = nullptr;
        // Saves and loads both report here, so their counts add up: after two saves, the event of
        // a first load is number 3.
        EventRecorder<SlotEvent> slotEvents_;
        EventRecorder<SlotListEvent> listEvents_;
    };
}

TEST(PlatformServicesNamesTest, SlotFileNamesMatchThePatternExactly)
{
    EXPECT_STREQ(PlatformServices::GetSlotPath(3).CStr(), "save://slot3.sav");
    EXPECT_STREQ(PlatformServices::GetSlotIconPath(4294967295u).CStr(), "save://slot4294967295_icon.sav");
    struct Case
    {
        const char* name;
        bool matches;
        std::uint32_t slot;
    };
    // The two ends of the 32-bit range are accepted and 4294967296, one past it, is refused. A
    // leading zero is refused too, otherwise slot3.sav and slot03.sav would both mean slot 3. A
    // refused name must leave 0 in the slot variable, so a half-parsed number would show.
    const Case cases[] = {{"slot0.sav", true, 0},         {"slot3.sav", true, 3},
                          {"slot4294967295.sav", true, 4294967295u},
                          {"slot3_icon.sav", false, 0},   {"slot4294967296.sav", false, 0},
                          {"slot03.sav", false, 0},       {"slot.sav", false, 0},
                          {"slot3.sav.tmp", false, 0},    {"profile.sav", false, 0},
                          {"slot3.savx", false, 0},       {"xslot3.sav", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint32_t slot = 0;
        EXPECT_EQ(PlatformServices::ParseSlotFileName(String(c.name), slot), c.matches);
        EXPECT_EQ(slot, c.slot);
    }

    for (const char* name : {"slot3.sav.tmp", "slot3_icon.sav.tmp"})
        EXPECT_TRUE(PlatformServices::IsSlotTemporaryFileName(String(name))) << name;
    // A temporary name is a full slot or icon name plus ".tmp". The refused ones belong to
    // something else, repeat the icon suffix, or have no number left once the suffixes are taken
    // off.
    for (const char* name : {"slot3.sav", "profile.sav.tmp", "slot03.sav.tmp", "slot3_icon_icon.sav.tmp",
                             "slot_icon.sav.tmp", "_icon.sav.tmp", ".tmp", "slot3.tmp"})
        EXPECT_FALSE(PlatformServices::IsSlotTemporaryFileName(String(name))) << name;
}

TEST_F(PlatformServicesTest, ASavedSlotLoadsBackAndAFailedLoadClearsTheCallersVariables)
{
    // The explicit length keeps the zero byte and what follows it (4 + 1 + 5 = 10); a save that
    // treated its data as a C string would write only "slot".
    const std::string bytes("slot\0bytes", 10);
    const SlotEvent saved = Save(7, bytes);
    EXPECT_EQ(saved.kind, SlotEvent::kSave);
    EXPECT_EQ(saved.result, SlotEvent::kSuccess);
    EXPECT_EQ(saved.slot, 7u);
    EXPECT_EQ(ReadFile(SavePath("slot7.sav")), bytes);
    // Seven bytes over ten: writing in place without cutting the file would leave the last three
    // old bytes behind.
    EXPECT_EQ(Save(7, "shorter").result, SlotEvent::kSuccess);
    EXPECT_EQ(ReadFile(SavePath("slot7.sav")), "shorter");
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot7.sav.tmp")));

    void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(services_->LoadSlot(7, &data, &size), 1);
    // The third event follows the two saves. The job fills data and size, so they are read only
    // after this wait.
    SlotEvent loaded = slotEvents_.WaitFor(3).back();
    EXPECT_EQ(loaded.kind, SlotEvent::kLoad);
    EXPECT_EQ(loaded.result, SlotEvent::kSuccess);
    ASSERT_EQ(size, 7u);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "shorter");
    // The loaded buffer belongs to the caller, who gives it back through MemoryManager.
    MemoryManager::Free(data);

    // Stale values on purpose: the null and 0 checked below can then only come from the failed
    // load. The request itself is still taken, and the missing slot is reported by the event.
    data = &size;
    size = 99;
    ASSERT_EQ(services_->LoadSlot(8, &data, &size), 1);
    loaded = slotEvents_.WaitFor(4).back();
    EXPECT_EQ(loaded.result, SlotEvent::kFailure);
    EXPECT_EQ(loaded.slot, 8u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(PlatformServicesTest, ASaveWritesTheBytesItWasGivenEvenWhenTheCallerFreesThemAtOnce)
{
    auto bytes = std::make_unique<std::string>(4096, 'a');
    const std::size_t before = slotEvents_.Events().size();
    ASSERT_EQ(services_->SaveSlot(9, bytes->data(), static_cast<std::uint32_t>(bytes->size()), SlotSaveInfo()), 1);
    // A game shutting down frees its slot image while the worker still runs.
    bytes->assign(4096, 'b');
    // The refill with 'b' comes before the release, so a worker reading the caller's memory late
    // would not find the old 'a' bytes by luck. SaveSlot must have its own copy by the time it
    // returns.
    bytes.reset();
    EXPECT_EQ(slotEvents_.WaitFor(before + 1).back().result, SlotEvent::kSuccess);
    EXPECT_EQ(ReadFile(SavePath("slot9.sav")), std::string(4096, 'a'));
}

// A job is over once its event is raised: a request made by its listener is
// taken, and only the job it queued, still waiting behind the worker, refuses
// the requests after it.
TEST_F(PlatformServicesTest, TheAnswersListenerMayAskForTheNextJobWhichRefusesOthersUntilItIsDone)
{
    // Null data, a zero size and null result pointers are refused at once and raise no event,
    // which is why the count at the end is exactly 1.
    const char byte = 'x';
    EXPECT_EQ(services_->SaveSlot(1, nullptr, 4, SlotSaveInfo()), 0);
    EXPECT_EQ(services_->SaveSlot(1, &byte, 0, SlotSaveInfo()), 0);
    EXPECT_EQ(services_->LoadSlot(1, nullptr, nullptr), 0);

    Gate gate;
    // Neither 0 nor 1, so a hook that never ran can be told from a refused request.
    int listingTaken = -1;
    // The hook runs inside the listener: it queues the listing and then holds the worker there, so
    // the queued job cannot start until the gate opens.
    slotEvents_.hook = [&] {
        listingTaken = services_->EnumerateSlots(false);
        gate.WaitInside();
    };
    ASSERT_EQ(services_->SaveSlot(1, &byte, 1, SlotSaveInfo()), 1);
    gate.WaitUntilInside();
    EXPECT_EQ(listingTaken, 1);
    void* data = nullptr;
    std::uint32_t size = 0;
    // One waiting job blocks all three kinds of request, not just another of its own kind.
    EXPECT_EQ(services_->SaveSlot(2, &byte, 1, SlotSaveInfo()), 0);
    EXPECT_EQ(services_->LoadSlot(1, &data, &size), 0);
    EXPECT_EQ(services_->EnumerateSlots(false), 0);
    gate.Open();

    // One list event means the refused listing left nothing behind, and its single slot shows that
    // the refused save of slot 2 wrote nothing.
    const std::vector<SlotListEvent> lists = listEvents_.WaitFor(1);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].slots.size(), 1u);
    EXPECT_EQ(lists[0].slots[0].slot, 1u);
    EXPECT_EQ(slotEvents_.Events().size(), 1u);
    EXPECT_EQ(services_->GetIndicatorState(), 0);
}

TEST_F(PlatformServicesTest, ListingTakesOnlySlotFilesAndCopiesIconsThatExist)
{
    // An icon source that does not exist does not fail the save; the slot is just left without an
    // icon file.
    SlotSaveInfo missingIcon;
    missingIcon.iconSourcePath = String("root://icons/none.png");
    EXPECT_EQ(Save(3, "three", missingIcon).result, SlotEvent::kSuccess);
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot3_icon.sav")));

    WriteFile(RootPath("icons/ship.png"), "icon bytes");
    SlotSaveInfo withIcon;
    withIcon.iconSourcePath = String("root://icons/ship.png");
    EXPECT_EQ(Save(12, "twelve!", withIcon).result, SlotEvent::kSuccess);
    EXPECT_EQ(ReadFile(SavePath("slot12_icon.sav")), "icon bytes");
    // Three things the listing must pass over: a foreign name, a left-over temporary file and a
    // folder named like a slot file.
    WriteFile(SavePath("profile.sav"), "not a slot");
    WriteFile(SavePath("slot5.sav.tmp"), "left over");
    std::filesystem::create_directories(SavePath("slot6.sav"));

    std::vector<SlotInfo> slots = List(false);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].slot, 3u);
    EXPECT_EQ(slots[1].slot, 12u);
    // Without file information each slot carries only its number, the valid mark and fixed
    // placeholders.
    for (const SlotInfo& slot : slots)
    {
        EXPECT_EQ(slot.modificationTime, 0);
        EXPECT_EQ(slot.size, 0u);
        EXPECT_TRUE(slot.title == WString(u"Unknown"));
        EXPECT_STREQ(slot.iconPath.CStr(), "Unknown");
        EXPECT_EQ(slot.valid, 1u);
    }

    slots = List(true);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].size, 5u);
    EXPECT_EQ(slots[1].size, 7u);
    // The epoch of file_clock is up to the library, so the time is converted to the system clock
    // before it is compared in whole seconds.
    const auto written = std::filesystem::last_write_time(SavePath("slot3.sav"));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    EXPECT_EQ(slots[0].modificationTime, seconds.count());
}

TEST_F(PlatformServicesTest, TemporaryFilesOfSlotsGoWhenTheSlotIsWrittenOrListed)
{
    // A folder in the slot file's place makes the save fail after its bytes
    // were written.
    std::filesystem::create_directories(SavePath("slot6.sav/inner"));
    EXPECT_EQ(Save(6, "six").result, SlotEvent::kFailure);
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot6.sav.tmp")));
    EXPECT_TRUE(std::filesystem::is_directory(SavePath("slot6.sav/inner")));

    // Listing clears the temporary files of slots and their icons but leaves profile.sav.tmp,
    // whose name is no slot's.
    for (const char* name : {"slot5.sav.tmp", "slot5_icon.sav.tmp", "profile.sav.tmp"})
        WriteFile(SavePath(name), "left over");
    WriteFile(SavePath("slot5.sav"), "five");
    const std::vector<SlotInfo> slots = List(false);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].slot, 5u);
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot5.sav.tmp")));
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot5_icon.sav.tmp")));
    EXPECT_EQ(ReadFile(SavePath("profile.sav.tmp")), "left over");
    EXPECT_EQ(ReadFile(SavePath("slot5.sav")), "five");
}

// These calls have fixed answers, whatever is passed or stored, so callers can go on without a
// branch for missing storage.
TEST_F(PlatformServicesTest, StorageQuestionsAnswerConstants)
{
    EXPECT_EQ(services_->HasFreeSpace(PlatformServices::kRequiredBytes), 1);
    EXPECT_TRUE(services_->IsStorageAvailable());
    EXPECT_EQ(services_->PrepareStorage(PlatformServices::kRequiredBytes), 1);
    EXPECT_EQ(services_->GetStorageState(), 0);
    EXPECT_EQ(services_->SetSavingIndicator(WString(u"Saving"), String("saving.png"), 2, 3), 1);
    EXPECT_EQ(services_->SetOtherUserSaveMessage(WString(u"other")), 1);
    EXPECT_EQ(services_->GetIndicatorState(), 0);
}
