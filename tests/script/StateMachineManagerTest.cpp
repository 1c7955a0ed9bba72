/*
 * Checks how the shared StateMachineManager loads templates, finds them by path or machine name,
 * and counts the instances made through it. A reader set in SetUp takes the place of files: it
 * names the machine, adds a start state and counts its calls. Templates and reader are kept by the
 * manager, so it is destroyed after each test to give the next one an empty start.
 */
#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/StateMachineInstance.h"
#include "script/StateMachineManager.h"
#include "script/StateMachineTemplate.h"
#include "support/StateMachineBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
    // Templates "guard.smt" (machine SM_GUARD), "monster_idle.smt"
    // (SM_MONSTER_IDLE) and "patrol.smt" (SM_PATROL) read from nowhere;
    // other paths fail to load.
    class StateMachineManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            GetExpressionErrorSlot().Clear();
            manager = GetStateMachineManager();
            // The lambda captures the fixture, so the manager must not outlive it with this reader
            // set; TearDown sees to that.
            manager->SetReader([this](StateMachineTemplate& machine, const char* path, bool) {
                // This lookup is case-sensitive, unlike the manager's own, so loading
                // Machines/Guard.smt works just because the path arrives as the caller wrote it.
                const auto known = machines.find(path);
                if (known == machines.end())
                    return false;
                ++reads;
                machine.GetLabel().SetName(known->second);
                machine.SetStartState(StateMachineBuilder::AddState(machine, 0, "START"));
                return true;
            });
        }

        void TearDown() override { DestroyStateMachineManager(); }

        std::int32_t References(const char* name) { return manager->FindTemplateByName(name)->references; }

        const std::map<std::string, const char*> machines = {
            {"Machines/Guard.smt", "SM_GUARD"},
            {"monster_idle.smt", "SM_MONSTER_IDLE"},
            {"patrol.smt", "SM_PATROL"},
        };
        int reads = 0;
        StateMachineManager* manager = nullptr;
    };
}

TEST_F(StateMachineManagerTest, LoadsEachPathOnceWhateverItsCase)
{
    StateMachineTemplate* guard = manager->LoadTemplate("Machines/Guard.smt", false);
    ASSERT_NE(guard, nullptr);
    // Another spelling of the case finds the entry already loaded, so the reader isn't called
    // again. The .smt extension is part of the key and can't be left out.
    EXPECT_EQ(manager->LoadTemplate("MACHINES/guard.SMT", false), guard);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(manager->FindTemplate("machines/guard.smt")->machine.get(), guard);
    EXPECT_EQ(manager->FindTemplateByName("sm_Guard")->machine.get(), guard);
    EXPECT_EQ(manager->FindTemplate("Machines/Guard"), nullptr);

    EXPECT_EQ(manager->LoadTemplate(nullptr, false), nullptr);
    EXPECT_EQ(manager->LoadTemplate("", false), nullptr);
    EXPECT_EQ(manager->LoadTemplate("missing.smt", false), nullptr);
    // None of the three failed loads leaves an entry behind; the one counted is Guard.smt.
    EXPECT_EQ(manager->GetTemplateCount(), 1u);

    manager->SetReader(nullptr);
    EXPECT_EQ(manager->LoadTemplate("patrol.smt", false), nullptr);
}

TEST_F(StateMachineManagerTest, CountsOnlyTheInstancesItMade)
{
    // Creating an instance doesn't load its template: the same path works once LoadTemplate has
    // run.
    EXPECT_EQ(manager->CreateInstance(1, "patrol.smt"), nullptr);
    manager->LoadTemplate("patrol.smt", false);
    manager->LoadTemplate("monster_idle.smt", false);

    StateMachineInstance* patrol = manager->CreateInstance(1, "PATROL.smt");
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->GetCurrentState()->GetId(), 0);
    // Owner 1 already has an instance of this template; the second request is refused and leaves
    // the count at 1.
    EXPECT_EQ(manager->CreateInstance(1, "patrol.smt"), nullptr);
    EXPECT_EQ(References("SM_PATROL"), 1);

    // Null and "" name the default machine.
    ASSERT_NE(manager->CreateInstance(2, nullptr), nullptr);
    ASSERT_NE(manager->CreateInstanceByName(3, ""), nullptr);
    EXPECT_EQ(manager->CreateInstanceByName(4, "SM_NONE"), nullptr);
    // Both default requests went to SM_MONSTER_IDLE, for owners 2 and 3, while the unknown name
    // added nothing.
    EXPECT_EQ(References("SM_MONSTER_IDLE"), 2);

    EXPECT_FALSE(manager->ReleaseInstance("SM_NONE"));
    EXPECT_FALSE(manager->ReleaseInstance(nullptr));
    EXPECT_TRUE(manager->ReleaseInstance("sm_patrol"));
    EXPECT_EQ(References("SM_PATROL"), 0);

    // Removing an instance releases its reference by machine name.
    StateMachineTemplate* idle = manager->FindTemplateByName("SM_MONSTER_IDLE")->machine.get();
    EXPECT_TRUE(idle->RemoveInstance(idle->FindInstance(2)));
    EXPECT_EQ(References("SM_MONSTER_IDLE"), 1);
}

TEST_F(StateMachineManagerTest, ReloadReplacesTheTemplateAndItsInstances)
{
    manager->LoadTemplate("patrol.smt", false);
    ASSERT_NE(manager->CreateInstanceByName(1, "SM_PATROL"), nullptr);
    ASSERT_NE(manager->CreateInstanceByName(2, "SM_PATROL"), nullptr);

    StateMachineTemplate* reloaded = manager->Reload("sm_patrol");
    ASSERT_NE(reloaded, nullptr);
    // One read for the first load and one for the reload. The two instances aren't carried over,
    // so the owners need new ones and the count starts at 0 again.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(reloaded->GetInstanceCount(), 0u);
    EXPECT_EQ(References("SM_PATROL"), 0);
    EXPECT_EQ(manager->Reload("SM_NONE"), nullptr);
}

TEST_F(StateMachineManagerTest, UnloadAllDeletesEveryTemplate)
{
    EXPECT_FALSE(manager->UnloadAll());
    manager->LoadTemplate("patrol.smt", false);
    manager->LoadTemplate("Machines/Guard.smt", false);
    ASSERT_NE(manager->CreateInstanceByName(1, "SM_PATROL"), nullptr);
    // An instance removed without releasing leaves its count behind; the
    // template is deleted all the same (the leak check sees it otherwise).
    ASSERT_NE(manager->CreateInstanceByName(1, "SM_GUARD"), nullptr);
    manager->FindTemplateByName("SM_GUARD")->machine->RemoveInstanceOfOwner(1);
    EXPECT_EQ(References("SM_GUARD"), 1);

    EXPECT_TRUE(manager->UnloadAll());
    EXPECT_EQ(manager->GetTemplateCount(), 0u);
    // UnloadAll keeps the reader, so the path can be loaded again, as a template without
    // instances.
    EXPECT_EQ(manager->LoadTemplate("patrol.smt", false)->GetInstanceCount(), 0u);
    // The shutdown entry unloads alike and has nothing to answer.
    EXPECT_FALSE(manager->Shutdown());
    EXPECT_EQ(manager->GetTemplateCount(), 0u);
}

TEST_F(StateMachineManagerTest, DestroyingTheManagerDeletesTheParser)
{
    CreateExpressionParser();
    ASSERT_NE(GetExpressionParser(), nullptr);
    manager->LoadTemplate("patrol.smt", false);
    manager->CreateInstanceByName(1, "SM_PATROL");
    // Also ends the life of the object that manager points to, so the member is fetched anew
    // below, and TearDown destroys that second one. ExistingStateMachineManager creates nothing,
    // unlike GetStateMachineManager.
    DestroyStateMachineManager();
    EXPECT_EQ(GetExpressionParser(), nullptr);
    EXPECT_EQ(ExistingStateMachineManager(), nullptr);
    // The next use makes a new, empty manager.
    manager = GetStateMachineManager();
    EXPECT_EQ(manager->GetTemplateCount(), 0u);
}
