/*
 * Exercises the module slots, the root module that drives them, and two singletons that hold a
 * module and a table of info entries. InstallModule takes a factory and puts its object into one
 * of slots 0 to 4. A default-constructed module acts as the root and passes Start, Stop and its
 * own deletion on to the occupied slots. Slots and g_log are global, so the fixture clears the log
 * before a test and empties the slots after it.
 */
#include "app/Module.h"
#include "app/ModuleHolder.h"
#include "app/ModuleInfoTable.h"
#include "app/ModuleSlotObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    std::vector<std::string> g_log;

    // Logs what happens to it, by its slot.
    class LoggingModule : public Module
    {
    public:
        // Begins with index 0; log lines such as "start 3" show that installing gives the object
        // its real slot.
        LoggingModule() : Module(0) {}
        ~LoggingModule() override { g_log.push_back("delete " + std::to_string(GetIndex())); }
        bool Start() override
        {
            g_log.push_back("start " + std::to_string(GetIndex()));
            return true;
        }
        bool Stop() override
        {
            g_log.push_back("stop " + std::to_string(GetIndex()));
            return true;
        }
    };

    std::unique_ptr<Module> MakeLogging()
    {
        return std::make_unique<LoggingModule>();
    }

    std::unique_ptr<Module> MakePlain()
    {
        return std::make_unique<Module>();
    }

    std::unique_ptr<Module> MakeNothing()
    {
        return nullptr;
    }

    std::unique_ptr<ModuleInfoEntry> MakeNoEntry()
    {
        return nullptr;
    }

    class ModuleTest : public ::testing::Test
    {
    protected:
        // Clearing belongs here because the deletions in TearDown write to the log as well.
        void SetUp() override { g_log.clear(); }
        void TearDown() override { DeleteAllModules(); }
    };
}

TEST_F(ModuleTest, TheRootStartsStopsAndDeletesEverySlotInOrder)
{
    // Installed as 3 then 1, so 1 before 3 in the log proves slot order rather than order of
    // installation.
    ASSERT_TRUE(InstallModule(3, MakeLogging));
    ASSERT_TRUE(InstallModule(1, MakeLogging));
    EXPECT_TRUE(IsModuleInstalled(1));
    EXPECT_FALSE(IsModuleInstalled(0));
    EXPECT_FALSE(IsModuleInstalled(5));
    EXPECT_FALSE(IsModuleInstalled(-1));

    auto root = std::make_unique<Module>();
    EXPECT_EQ(root->GetIndex(), Module::kRootIndex);
    EXPECT_FALSE(root->IsInstalled());
    EXPECT_TRUE(root->Start());
    EXPECT_TRUE(root->Stop());
    root.reset();
    EXPECT_EQ(g_log, (std::vector<std::string>{"start 1", "start 3", "stop 1", "stop 3", "delete 1", "delete 3"}));
    EXPECT_FALSE(IsModuleInstalled(1));
    EXPECT_FALSE(IsModuleInstalled(3));
}

TEST_F(ModuleTest, InstallingIntoAnOccupiedSlotStopsAndDeletesTheOldObject)
{
    ASSERT_TRUE(InstallModule(2, MakeLogging));
    ASSERT_TRUE(InstallModule(2, MakeLogging));
    // The old object is stopped although it was never started, and the new one is not started by
    // the install.
    EXPECT_EQ(g_log, (std::vector<std::string>{"stop 2", "delete 2"}));
    EXPECT_TRUE(IsModuleInstalled(2));

    // A factory that makes nothing leaves the slot empty.
    EXPECT_FALSE(InstallModule(2, MakeNothing));
    EXPECT_FALSE(IsModuleInstalled(2));

    EXPECT_FALSE(InstallModule(5, MakeLogging));
    EXPECT_FALSE(InstallModule(-1, MakeLogging));
    EXPECT_FALSE(InstallModule(0, nullptr));
}

TEST_F(ModuleTest, APlainModuleInASlotStopsWithoutCallingItself)
{
    // A default-constructed module is a root until installed. Were it still one in slot 4, its
    // Start would run over the slots and call itself without end.
    ASSERT_TRUE(InstallModule(4, MakePlain));
    Module root;
    EXPECT_TRUE(root.Start());
    EXPECT_TRUE(root.Stop());
    EXPECT_TRUE(IsModuleInstalled(4));

    // Deleted on its own, a slot object empties its slot.
    ASSERT_TRUE(InstallModule(0, MakeLogging));
    DeleteAllModules();
    EXPECT_FALSE(IsModuleInstalled(4));
    EXPECT_FALSE(IsModuleInstalled(0));
}

TEST_F(ModuleTest, SlotObjectsAndInfoEntriesRecordTheirSlot)
{
    ASSERT_TRUE(InstallModule(0, ModuleSlotObject::CreateSlot0));
    ASSERT_TRUE(InstallModule(1, ModuleSlotObject::CreateSlot1));
    // Created directly, not installed: it knows its number, yet IsInstalled stays false even
    // though another object occupies slot 1.
    auto slot1 = ModuleSlotObject::CreateSlot1();
    EXPECT_EQ(static_cast<ModuleSlotObject&>(*slot1).GetRecordNumber(), 1u);
    EXPECT_TRUE(slot1->Start());
    EXPECT_TRUE(slot1->Stop());
    EXPECT_FALSE(slot1->IsInstalled());

    ModuleInfoTable table;
    EXPECT_EQ(table.Get(0), nullptr);
    EXPECT_TRUE(table.Set(0, ModuleInfoEntry::CreateEntry0));
    EXPECT_TRUE(table.Set(1, ModuleInfoEntry::CreateEntry1));
    ASSERT_NE(table.Get(1), nullptr);
    EXPECT_EQ(table.Get(0)->number, 0u);
    EXPECT_EQ(table.Get(1)->number, 1u);

    // Setting an entry again replaces it; the leak checker sees the old one go.
    EXPECT_TRUE(table.Set(1, ModuleInfoEntry::CreateEntry0));
    // The number comes from the factory, not from the position it is stored at.
    EXPECT_EQ(table.Get(1)->number, 0u);
    ModuleInfoEntry* kept = table.Get(1);
    // A null factory is refused and the entry stays, but a factory that returns null succeeds and
    // empties the entry. InstallModule returns false in that second case.
    EXPECT_FALSE(table.Set(1, nullptr));
    EXPECT_EQ(table.Get(1), kept);
    EXPECT_TRUE(table.Set(1, MakeNoEntry));
    EXPECT_EQ(table.Get(1), nullptr);
    EXPECT_FALSE(table.Set(5, ModuleInfoEntry::CreateEntry0));
    EXPECT_EQ(table.Get(5), nullptr);
    EXPECT_EQ(table.Get(-1), nullptr);
}

TEST_F(ModuleTest, TheHolderAndTheTableLiveUntilTeardown)
{
    ModuleHolder* holder = ModuleHolder::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(ModuleHolder::Instance(), holder);
    holder->Hold(std::make_unique<LoggingModule>());
    holder->Hold(std::make_unique<LoggingModule>());
    // Holding a second module deletes the first without stopping it. It logs 0 because it was
    // never put into a slot.
    EXPECT_EQ(g_log, (std::vector<std::string>{"delete 0"}));
    holder->Reset();
    EXPECT_EQ(holder->Get(), nullptr);
    EXPECT_EQ(g_log.size(), 2u);
    holder->Hold(std::make_unique<LoggingModule>());
    ModuleHolder::DeleteInstance();
    EXPECT_EQ(g_log.size(), 3u);

    ModuleInfoTable* table = ModuleInfoTable::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Set(0, ModuleInfoEntry::CreateEntry0));
    ModuleInfoTable::DeleteInstance();
    // Instance builds a new, empty table after the deletion, which is why a second DeleteInstance
    // follows.
    EXPECT_EQ(ModuleInfoTable::Instance()->Get(0), nullptr);
    ModuleInfoTable::DeleteInstance();
}
