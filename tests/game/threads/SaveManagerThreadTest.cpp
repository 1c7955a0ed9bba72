#include "support/EventRecorder.h"
#include "support/LogicStreamBytes.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"

#include "game/app/GameOptions.h"
#include "game/app/SaveManager.h"
#include "game/app/SlotImage.h"

#include "core/OpenMode.h"
#include "services/PlatformServices.h"
#include "services/SlotEvent.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    std::unique_ptr<MemoryStream> SaveTestStream(const std::string& bytes)
    {
        auto stream = std::make_unique<MemoryStream>();
        stream->Open(nullptr, 0, OpenMode::kWrite);
        stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return stream;
    }

    std::string SavedPartBytes(const SavePart& part)
    {
        const auto* data = static_cast<const char*>(part.stream->GetData());
        return std::string(data, data + part.stream->Size());
    }

    // A whole part of that kind, told apart by the name: a logic stream
    // whose one node has the name, or a game state whose GAME element does.
    std::string WholePart(std::int32_t kind, const std::string& name)
    {
        if (kind != SavePart::kLogic)
        {
            const std::vector<std::uint8_t> state = WriteParameterDocument({{"GAME", {{"name", name}}}}, false);
            return std::string(state.begin(), state.end());
        }
        LogicStreamBytes logic;
        logic.Header(1001).Int(1).NodeHead(name, 1, 0, false);
        // No conditions or actions; no timers, storages or quests.
        logic.Int(0).Int(0).Int(0).Int(0).Int(0);
        return std::string(logic.Bytes().begin(), logic.Bytes().end());
    }

    // The real platform services on a temporary save folder.
    class SaveManagerTest : public SaveFolderSandbox
    {
    protected:
        // The services' worker may still be leaving the list it notified
        // when the state turns: it stops first, so the manager's listeners
        // are not removed under it.
        void TearDown() override
        {
            // A case that failed while it held the worker lets it go.
            gate.Open();
            PlatformServices::DestroyInstance();
            SaveManager::DestroyInstance();
        }

        // The finished state of the request, which the manager must take at
        // once: the answer before it was taken and its job is over.
        static std::int32_t Finished(const std::function<bool()>& request)
        {
            SaveManager& saves = SaveManager::Instance();
            const bool taken = request();
            EXPECT_TRUE(taken);
            return taken ? WaitForAnswer() : saves.GetState();
        }

        static std::int32_t WaitForAnswer()
        {
            SaveManager& saves = SaveManager::Instance();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (saves.GetState() == SaveManager::kPending && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            return saves.GetState();
        }

        static std::int32_t SaveParts(std::int32_t campaign, std::int32_t chapter, bool autosave,
                                      const std::vector<std::pair<std::int32_t, std::string>>& parts)
        {
            return Finished([&] {
                SaveManager& saves = SaveManager::Instance();
                SavePartList& list = saves.NewParts();
                for (const auto& [kind, name] : parts)
                    list.push_back(SavePart{kind, kind == SavePart::kLogic ? PT_BINARY : PT_BML,
                                            SaveTestStream(WholePart(kind, name))});
                return saves.Save(campaign, chapter, autosave);
            });
        }

        // Members, so that they outlive the services' worker.
        EventRecorder<SlotEvent> events;
        Gate gate;

        static void Done()
        {
            SaveManager::Instance().ResetState();
            SaveManager::Instance().Close();
        }
    };
}

TEST_F(SaveManagerTest, SavesGoToTheirSlotsAndLoadBackAsParts)
{
    SaveManager& saves = SaveManager::Instance();
    ASSERT_EQ(SaveParts(2, 5, false, {{SavePart::kLogic, "abc"}, {SavePart::kGameState, "state"}}),
              SaveManager::kSucceeded);
    // The image stays open until Close: another save cannot start, though
    // its answer was taken.
    saves.ResetState();
    saves.NewParts().push_back(SavePart{SavePart::kLogic, PT_BINARY, SaveTestStream("x")});
    EXPECT_FALSE(saves.Save(2, 5, false));
    Done();
    ASSERT_EQ(SaveParts(2, 5, true, {{SavePart::kLogic, "auto"}}), SaveManager::kSucceeded);
    Done();
    // Header, two parts with their headers, and the digest.
    EXPECT_EQ(ReadFile(SavePath("slot2005.sav")).size(), 12u + 12u + WholePart(SavePart::kLogic, "abc").size() + 12u +
                                                             WholePart(SavePart::kGameState, "state").size() + 8u);
    EXPECT_EQ(ReadFile(SavePath("slot2000.sav")).substr(0, 4), "VLMS");

    ASSERT_EQ(Finished([&] { return saves.LoadGame(2, 5, false); }), SaveManager::kSucceeded);
    ASSERT_TRUE(saves.ParseLoaded());
    ASSERT_EQ(saves.GetParts()->size(), 2u);
    EXPECT_EQ((*saves.GetParts())[0].kind, SavePart::kLogic);
    EXPECT_EQ(SavedPartBytes((*saves.GetParts())[0]), WholePart(SavePart::kLogic, "abc"));
    EXPECT_EQ((*saves.GetParts())[1].format, PT_BML);
    Done();

    // The game-state copy outlives Close, and a load without a game-state
    // part leaves it as it was.
    ASSERT_EQ(Finished([&] { return saves.LoadGame(2, 0, true); }), SaveManager::kSucceeded);
    EXPECT_TRUE(saves.ParseLoaded());
    Done();
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    std::int32_t format = 0;
    ASSERT_TRUE(saves.GetRetainedState(bytes, length, format));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), WholePart(SavePart::kGameState, "state"));
    EXPECT_EQ(format, PT_BML);

    ASSERT_EQ(Finished([&] { return saves.RequestSlotList(); }), SaveManager::kSucceeded);
    std::vector<std::uint32_t> slots = saves.GetSlotNumbers();
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{2000, 2005}));
    Done();
}

TEST_F(SaveManagerTest, AMissingOrDamagedSlotEndsInFailure)
{
    SaveManager& saves = SaveManager::Instance();
    EXPECT_EQ(Finished([&] { return saves.LoadGame(4, 1, false); }), SaveManager::kFailed);
    EXPECT_NE(saves.GetError(), 0);
    EXPECT_EQ(saves.GetLoadFault(), "there is no such file");
    Done();

    WriteFile(SavePath("slot4001.sav"), std::string("VLMS\xB7\x0B\0\0\0\0\0\0", 12));
    ASSERT_EQ(Finished([&] { return saves.LoadGame(4, 1, false); }), SaveManager::kSucceeded);
    EXPECT_FALSE(saves.ParseLoaded());
    EXPECT_EQ(saves.GetLoadFault(), "it is of version 2999, which this game does not read");
    EXPECT_EQ(saves.GetLoadedFilePath().CStr(), SavePath("slot4001.sav"));
    Done();
}

// The answer the game sees is its request's, and the next request made on
// seeing it starts at once: here the services' worker is still held inside
// the answer's event, after the manager's listener.
TEST_F(SaveManagerTest, TheNextRequestStartsAsSoonAsTheAnswerIsTakenAndNotBefore)
{
    SaveManager& saves = SaveManager::Instance();
    events.hook = [&] { gate.WaitInside(); };
    PlatformServices::Instance()->AddListener(&events);
    ASSERT_EQ(SaveParts(1, 1, false, {{SavePart::kLogic, "first"}}), SaveManager::kSucceeded);
    gate.WaitUntilInside();

    // Until the answer is taken no other request starts, so none can answer
    // in its place.
    EXPECT_TRUE(saves.IsBusy());
    EXPECT_FALSE(saves.RequestSlotList());
    Done();
    EXPECT_FALSE(saves.IsBusy());
    ASSERT_TRUE(saves.LoadGame(1, 1, false));
    EXPECT_TRUE(saves.IsBusy());
    saves.NewParts().push_back(SavePart{SavePart::kLogic, PT_BINARY, SaveTestStream("second")});
    EXPECT_FALSE(saves.Save(1, 2, false));
    EXPECT_EQ(saves.GetState(), SaveManager::kPending);

    gate.Open();
    ASSERT_EQ(WaitForAnswer(), SaveManager::kSucceeded);
    ASSERT_TRUE(saves.ParseLoaded());
    ASSERT_EQ(saves.GetParts()->size(), 1u);
    EXPECT_EQ(SavedPartBytes((*saves.GetParts())[0]), WholePart(SavePart::kLogic, "first"));
    Done();
    EXPECT_EQ(SaveParts(1, 2, false, {{SavePart::kLogic, "second"}}), SaveManager::kSucceeded);
    Done();
}

TEST_F(SaveManagerTest, TheProfileRoundTripsThroughSlotZero)
{
    GameOptions& options = GameOptions::Instance();
    options.invert = 1;
    options.mouseSensitivity = 0.25f;
    options.changed = 1;
    ASSERT_TRUE(options.SaveIfChanged());
    EXPECT_EQ(options.changed, 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (SaveManager::Instance().GetState() == SaveManager::kPending && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    Done();
    EXPECT_FALSE(ReadFile(SavePath("slot0.sav")).empty());

    options.invert = 0;
    options.mouseSensitivity = 0.5f;
    ASSERT_EQ(Finished([&] { return options.LoadProfile(); }), SaveManager::kSucceeded);
    EXPECT_EQ(options.ApplyLoadedProfile(), "");
    Done();
    EXPECT_EQ(options.invert, 1);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 0.25f);
}

TEST_F(SaveManagerTest, AProfileTheManagerRefusesIsSavedAgainNextFrame)
{
    ASSERT_EQ(SaveParts(3, 1, false, {{SavePart::kLogic, "busy"}}), SaveManager::kSucceeded);
    // The game's image is still open.
    GameOptions& options = GameOptions::Instance();
    options.changed = 1;
    EXPECT_FALSE(options.SaveIfChanged());
    EXPECT_EQ(options.changed, 1);
    Done();
    ASSERT_EQ(Finished([&] { return options.SaveIfChanged(); }), SaveManager::kSucceeded);
    EXPECT_EQ(options.changed, 0);
    Done();
}
