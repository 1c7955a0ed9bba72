/*
 * Exercises the scene's registry of objects and the links by which one object hangs from another.
 * Fake objects join the registry when constructed and leave it when destroyed, and the tests read
 * the list back through a walk to check membership and order. The attachment tests then follow a
 * link from a request by name, through an optional wait while a skeleton loads, to a resolved
 * parent or a refusal. Deleting either end must leave no stale pointer on the other. Objects made
 * with a bare new belong to the registry's bulk deletion unless the test deletes them itself.
 */
#include "scene/SceneObject.h"

#include "scene/SceneRegistry.h"
#include "support/FakeSceneObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    class SceneRegistryTest : public ::testing::Test
    {
    protected:
        // Frees the heap objects a test leaves registered. The fixture is destroyed after the test
        // body returns, so objects held on the stack or in a unique_ptr have already left the list
        // and are not deleted twice.
        ~SceneRegistryTest() override { DeleteAllSceneObjects(); }

        // Collects the pointers in the order the walk visits them, so comparing against a vector
        // checks order as well as membership.
        static std::vector<SceneObject*> Registered()
        {
            std::vector<SceneObject*> objects;
            ForEachSceneObject([&objects](SceneObject& object) { objects.push_back(&object); });
            return objects;
        }
    };

    using SceneAttachmentTest = SceneRegistryTest;
}

TEST_F(SceneRegistryTest, ObjectsRegisterInOrderAndStartHidden)
{
    auto* first = new FakeSceneObject("first");
    auto* second = new FakeSceneObject("second");
    auto* third = new FakeSceneObject("third");
    EXPECT_EQ(Registered(), (std::vector<SceneObject*>{first, second, third}));
    // The starting flag word does not contain kFlagVisible, so an object has to be shown
    // explicitly.
    EXPECT_EQ(first->flags, 0xE01Eu);
    EXPECT_EQ(first->renderLayer, 4);
    EXPECT_FALSE(first->IsVisible());

    delete second;
    EXPECT_EQ(Registered(), (std::vector<SceneObject*>{first, third}));
}

// An attachment with -1 for both bones hangs the object from the target's own frame. Leaf and
// middle are flagged first, so the first check fails on the root alone: one hidden ancestor hides
// everything below it.
TEST_F(SceneRegistryTest, VisibilityNeedsTheWholeParentChain)
{
    auto* root = new FakeSceneObject("root");
    auto* middle = new FakeSceneObject("middle");
    auto* leaf = new FakeSceneObject("leaf");
    ASSERT_TRUE(middle->SetAttachment(root, -1, -1));
    ASSERT_TRUE(leaf->SetAttachment(middle, -1, -1));
    leaf->flags |= SceneObject::kFlagVisible;
    middle->flags |= SceneObject::kFlagVisible;
    EXPECT_FALSE(leaf->IsVisible());
    root->flags |= SceneObject::kFlagVisible;
    EXPECT_TRUE(leaf->IsVisible());
}

TEST_F(SceneRegistryTest, DeletingAParentHidesAndKeepsItsChildren)
{
    auto* parent = new FakeSceneObject("parent");
    auto* child = new FakeSceneObject("child");
    parent->bones = {{"Hand", 3}};
    child->bones = {{"Grip", 1}};
    // Neither object is loading, so the names are looked up at once: "Hand" gives 3 and "Grip"
    // gives 1, the two indices checked after the parent is gone.
    ASSERT_EQ(child->AttachToBone(parent, "Hand", "Grip"), 0);
    child->flags |= SceneObject::kFlagVisible;

    delete parent;
    EXPECT_EQ(child->GetParent(), nullptr);
    // The child's own flag is cleared, not just the result of IsVisible. Having no parent any
    // more, it would otherwise count as visible by itself.
    EXPECT_EQ(child->flags & SceneObject::kFlagVisible, 0u);
    // Where it hung is kept.
    EXPECT_EQ(child->parentBone, 3);
    EXPECT_EQ(child->ownBone, 1);
    EXPECT_EQ(Registered(), (std::vector<SceneObject*>{child}));
}

// Each fake writes its name to the log as it is destroyed. The log is a local of the test and dies
// before the fixture, so the body itself must delete all objects that point to it rather than
// leave them to the fixture's destructor.
TEST_F(SceneRegistryTest, BulkDeletionTakesEffectObjectsFirst)
{
    std::vector<std::string> deletions;
    new FakeSceneObject("model", SceneObject::kModelInstance, &deletions);
    new FakeSceneObject("effect A", SceneObject::kVisualEffectObject, &deletions);
    new FakeSceneObject("light", SceneObject::kLight, &deletions);
    new FakeSceneObject("effect B", SceneObject::kVisualEffectObject, &deletions);

    DeleteEffectObjects();
    EXPECT_EQ(deletions, (std::vector<std::string>{"effect A", "effect B"}));
    new FakeSceneObject("effect C", SceneObject::kVisualEffectObject, &deletions);
    DeleteAllSceneObjects();
    // "effect C" was made last yet goes before the model and the light, which are older. Within
    // each of the two groups the order of creation holds.
    EXPECT_EQ(deletions, (std::vector<std::string>{"effect A", "effect B", "effect C", "model", "light"}));
    EXPECT_TRUE(Registered().empty());
}

TEST_F(SceneRegistryTest, ObjectsLiveOnAfterTheSceneIsCleared)
{
    new FakeSceneObject("before");
    DeleteAllSceneObjects();
    // Initializing the lock again, twice in a row, must leave the registry usable: the object made
    // next still has to register.
    SceneObject::InitRegistryLock();
    SceneObject::InitRegistryLock();
    // Made after the bulk deletion that ends a renderer's shutdown.
    const std::unique_ptr<FakeSceneObject> after(new FakeSceneObject("after"));
    EXPECT_EQ(Registered(), (std::vector<SceneObject*>{after.get()}));
}

TEST_F(SceneRegistryTest, LeavingInAnyOrderKeepsTheOthersInOrder)
{
    std::vector<FakeSceneObject*> made;
    for (int index = 0; index < 40; ++index)
        made.push_back(new FakeSceneObject(std::to_string(index)));
    // From the front, the back and the middle, until most are gone: the
    // list closes up on the way.
    std::vector<SceneObject*> expected(made.begin(), made.end());
    // Each index appears once, because made keeps its pointers after the objects are gone and a
    // repeat would delete one twice. 24 of the 40 go, leaving 9 to 19 and 33 to 37, so 16 objects
    // remain before "late" is added.
    for (const int index : {0, 39, 38, 20, 1, 2, 3, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 4, 5, 6, 7, 8})
    {
        std::erase(expected, made[index]);
        delete made[index];
        // Checked after each deletion rather than at the end, so a slip in the order is reported
        // at the step where the list closed up.
        ASSERT_EQ(Registered(), expected) << "after deleting " << index;
    }
    auto* late = new FakeSceneObject("late");
    expected.push_back(late);
    EXPECT_EQ(Registered(), expected);
    // The count is read with the scene lock held. The guard ends with the test body, before the
    // fixture's destructor deletes the remaining objects.
    const SceneLockGuard guard;
    EXPECT_EQ(GetSceneObjectCount(), expected.size());
}

TEST_F(SceneRegistryTest, AWalkPassesOverObjectsDestroyedDuringItAndVisitsThoseMade)
{
    std::vector<FakeSceneObject*> made;
    for (int index = 0; index < 10; ++index)
        made.push_back(new FakeSceneObject(std::to_string(index)));
    FakeSceneObject* late = nullptr;
    std::vector<std::string> visited;
    // The callback records the name before anything is deleted, because at "1" it destroys the
    // visited object itself along with seven others. Nothing may touch the object after that loop.
    // Of the old objects only "2" and "8" are left ahead of the walk.
    ForEachSceneObject([&](SceneObject& object) {
        visited.push_back(static_cast<FakeSceneObject&>(object).name);
        if (&object != made[1])
            return;
        // Most of the list goes at once, behind and ahead of the walk.
        for (const int index : {0, 1, 3, 4, 5, 6, 7, 9})
            delete made[index];
        // Joins at the end of the list while the walk is still under way, so it is visited after
        // "8".
        late = new FakeSceneObject("late");
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"0", "1", "2", "8", "late"}));
    EXPECT_EQ(Registered(), (std::vector<SceneObject*>{made[2], made[8], late}));
}

TEST_F(SceneRegistryTest, BulkDeletionCopesWithObjectsThatDeleteOthers)
{
    // An owner deletes the object it owns, which was made after it.
    struct Owner : FakeSceneObject
    {
        Owner(std::string ownerName, std::vector<std::string>* log) : FakeSceneObject(std::move(ownerName), kLight, log)
        {
        }
        // Runs before the base class destructor, which is why "owned" is logged ahead of "owner".
        // An owner with nothing to own deletes a null pointer, which does nothing.
        ~Owner() override { delete owned; }
        SceneObject* owned = nullptr;
    };
    std::vector<std::string> deletions;
    auto* owner = new Owner("owner", &deletions);
    new FakeSceneObject("between", SceneObject::kModelObject, &deletions);
    owner->owned = new FakeSceneObject("owned", SceneObject::kModelObject, &deletions);
    new FakeSceneObject("after", SceneObject::kModelObject, &deletions);
    DeleteAllSceneObjects();
    // Deleting the first object also removes the third from the list. The bulk deletion must not
    // go on to delete "owned" a second time, and must still reach "between" and "after".
    EXPECT_EQ(deletions, (std::vector<std::string>{"owned", "owner", "between", "after"}));
    EXPECT_TRUE(Registered().empty());
}

// The notice does not depend on visibility: the hidden object counts one reload just like the
// shown one.
TEST_F(SceneRegistryTest, ReloadNoticeReachesEveryObject)
{
    auto* shown = new FakeSceneObject("shown");
    auto* hidden = new FakeSceneObject("hidden");
    shown->flags |= SceneObject::kFlagVisible;
    NotifySceneObjectsReloaded();
    EXPECT_EQ(shown->reloads, 1);
    EXPECT_EQ(hidden->reloads, 1);
}

TEST_F(SceneAttachmentTest, ADyingObjectDetachesOnlyThoseStillOnIt)
{
    auto* first = new FakeSceneObject("first");
    auto* second = new FakeSceneObject("second");
    std::vector<FakeSceneObject*> children;
    for (int index = 0; index < 6; ++index)
    {
        children.push_back(new FakeSceneObject("child"));
        ASSERT_TRUE(children.back()->SetAttachment(first, -1, -1));
        children.back()->flags |= SceneObject::kFlagVisible;
    }
    // One moves on, one waits on the other parent, one dies before its
    // parent, one lets go.
    ASSERT_TRUE(children[0]->SetAttachment(second, -1, -1));
    // A loading target makes the next request wait, so this child ends up with second as its
    // pending target instead of its parent.
    second->loading = true;
    children[1]->AttachToBone(second, "Hand", nullptr);
    delete children[2];
    children[3]->SetAttachment(nullptr, -1, -1);

    delete first;
    EXPECT_EQ(children[0]->GetParent(), second);
    EXPECT_EQ(children[1]->GetPendingTarget(), second);
    EXPECT_EQ(children[3]->GetParent(), nullptr);
    // Letting go by a null target keeps the visible flag. Hiding is the effect of a parent dying
    // while the child still hangs from it, as with the last two children.
    EXPECT_NE(children[3]->flags & SceneObject::kFlagVisible, 0u);
    for (FakeSceneObject* child : {children[4], children[5]})
    {
        EXPECT_EQ(child->GetParent(), nullptr);
        EXPECT_EQ(child->flags & SceneObject::kFlagVisible, 0u);
    }
    // second has one attached child and one still waiting for it. Both links must be cleared, or
    // they would point to a deleted object.
    delete second;
    EXPECT_EQ(children[0]->GetParent(), nullptr);
    EXPECT_EQ(children[1]->GetPendingTarget(), nullptr);
    EXPECT_EQ(children[0]->flags & SceneObject::kFlagVisible, 0u);
}

TEST_F(SceneAttachmentTest, LookupsDecideHowTheObjectHangs)
{
    struct Case
    {
        const char* what;
        const char* targetBone;
        const char* ownBone;
        std::int32_t parentBone;
        std::int32_t ownIndex;
    };
    // An unknown target bone is not an error: the call still returns 0 and the object hangs from
    // the target's frame with parentBone -1, while its own bone is looked up as usual.
    const Case cases[] = {
        {"both bones found", "Hand", "Grip", 3, 1},
        {"unknown target bone: the target's frame", "Tail", "Grip", -1, 1},
        {"no own bone", "Hand", nullptr, 3, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeSceneObject target("target");
        FakeSceneObject object("object");
        target.bones = {{"Hand", 3}};
        object.bones = {{"Grip", 1}};
        EXPECT_EQ(object.AttachToBone(&target, c.targetBone, c.ownBone), 0);
        EXPECT_EQ(object.GetParent(), &target);
        EXPECT_EQ(object.GetPendingTarget(), nullptr);
        EXPECT_EQ(object.parentBone, c.parentBone);
        EXPECT_EQ(object.ownBone, c.ownIndex);
    }
}

TEST_F(SceneAttachmentTest, WaitsWhileASkeletonLoads)
{
    for (const bool targetLoads : {true, false})
    {
        SCOPED_TRACE(targetLoads ? "target loading" : "own skeleton loading");
        FakeSceneObject target("target");
        FakeSceneObject object("object");
        target.locators = {{"Muzzle", 2}};
        object.locators = {{"Base", 0}};
        // Either side can hold the attachment back, since a name is needed from both skeletons.
        // Each round marks one of the two as loading and expects the same wait.
        FakeSceneObject& loading = targetLoads ? target : object;
        loading.loading = true;

        // A deferred request returns 0 just like one that resolves at once, so the caller learns
        // the difference from GetPendingTarget, not from the return value.
        EXPECT_EQ(object.AttachToLocator(&target, "Muzzle", "Base"), 0);
        EXPECT_EQ(object.GetParent(), nullptr);
        EXPECT_EQ(object.GetPendingTarget(), &target);
        // Remembers that the stored names are locators, so that the later lookup finds "Muzzle" as
        // 2 and "Base" as 0 among the locators and not among the bones.
        EXPECT_TRUE(object.pendingIsLocator);
        // The object has no parent here, so its own wait counts as pending too.
        EXPECT_TRUE(object.HasPendingAncestor());
        EXPECT_FALSE(object.ResolveAttachment());

        loading.loading = false;
        EXPECT_TRUE(object.ResolveAttachment());
        EXPECT_EQ(object.GetParent(), &target);
        EXPECT_EQ(object.GetPendingTarget(), nullptr);
        EXPECT_EQ(object.parentBone, 2);
        EXPECT_EQ(object.ownBone, 0);
        EXPECT_TRUE(object.attachTargetName.IsEmpty());
        EXPECT_FALSE(object.HasPendingAncestor());
    }
}

TEST_F(SceneAttachmentTest, APendingTargetDeletedFirstClearsAndHidesTheWaiter)
{
    auto* target = new FakeSceneObject("target");
    auto* object = new FakeSceneObject("object");
    auto* child = new FakeSceneObject("child");
    ASSERT_TRUE(child->SetAttachment(object, -1, -1));
    target->loading = true;
    object->AttachToBone(target, "Hand", "Grip");
    object->flags |= SceneObject::kFlagVisible;
    EXPECT_TRUE(child->HasPendingAncestor());

    delete target;
    EXPECT_EQ(object->GetPendingTarget(), nullptr);
    EXPECT_TRUE(object->attachTargetName.IsEmpty());
    EXPECT_TRUE(object->attachOwnName.IsEmpty());
    EXPECT_EQ(object->flags & SceneObject::kFlagVisible, 0u);
    // True means that nothing is left to wait for, not that a parent was found: the object has
    // none.
    EXPECT_TRUE(object->ResolveAttachment());
    EXPECT_FALSE(child->HasPendingAncestor());
}

// Both ways in refuse a cycle, AttachToBone with -1 and SetAttachment with false, whether the
// target is the object itself or hangs further down. A refusal leaves parent, pending target and
// bone index as they were.
TEST_F(SceneAttachmentTest, RefusesAnAttachmentThatClosesACycle)
{
    FakeSceneObject root("root");
    FakeSceneObject middle("middle");
    FakeSceneObject leaf("leaf");
    ASSERT_TRUE(middle.SetAttachment(&root, -1, -1));
    ASSERT_TRUE(leaf.SetAttachment(&middle, -1, -1));

    EXPECT_EQ(root.AttachToBone(&root, "Hand", nullptr), -1);
    EXPECT_EQ(root.AttachToBone(&leaf, "Hand", nullptr), -1);
    EXPECT_FALSE(root.SetAttachment(&leaf, 0, 0));
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(root.GetPendingTarget(), nullptr);
    EXPECT_EQ(root.parentBone, -1);

    // Deferred while loading; the target hangs below meanwhile, so the
    // attachment is refused when it resolves.
    FakeSceneObject other("other");
    other.loading = true;
    // Accepted, because other does not hang below root yet. The next line puts it under leaf, so
    // the chain runs other, leaf, middle, root by the time the request resolves.
    EXPECT_EQ(root.AttachToBone(&other, "Hand", nullptr), 0);
    ASSERT_TRUE(other.SetAttachment(&leaf, -1, -1));
    other.loading = false;
    // Returns true although the attachment is refused: the wait is over, and the request is
    // dropped instead of being tried again.
    EXPECT_TRUE(root.ResolveAttachment());
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(root.GetPendingTarget(), nullptr);

    // The chain still ends: visibility and world matrices terminate.
    root.flags |= SceneObject::kFlagVisible;
    EXPECT_FALSE(leaf.IsVisible());
    Matrix4 world;
    leaf.ComputeWorldMatrix(world, -1);
}

TEST_F(SceneAttachmentTest, ANullTargetDetaches)
{
    FakeSceneObject target("target");
    FakeSceneObject object("object");
    target.loading = true;
    object.AttachToBone(&target, "Hand", "Grip");
    // The -1 reports that nothing was attached, yet the call still has an effect: the earlier wait
    // is cancelled and its stored names are cleared.
    EXPECT_EQ(object.AttachToBone(nullptr, "Hand", "Grip"), -1);
    EXPECT_EQ(object.GetPendingTarget(), nullptr);
    EXPECT_FALSE(object.pendingIsLocator);
    EXPECT_TRUE(object.attachOwnName.IsEmpty());
}

TEST_F(SceneAttachmentTest, UpdateChainRunsParentsFirst)
{
    std::vector<std::string> order;
    // The lambda captures nothing and receives the log through updateUserData, so each object
    // below needs both fields set.
    const SceneObject::Callback note = [](SceneObject* object, void* log) {
        static_cast<std::vector<std::string>*>(log)->push_back(static_cast<FakeSceneObject*>(object)->name);
        return 0;
    };
    FakeSceneObject root("root");
    FakeSceneObject middle("middle");
    FakeSceneObject leaf("leaf");
    middle.SetAttachment(&root, -1, -1);
    leaf.SetAttachment(&middle, -1, -1);
    for (FakeSceneObject* object : {&root, &middle, &leaf})
    {
        object->updateCallback = note;
        object->updateUserData = &order;
    }
    root.localMatrix.rows[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    // Called on the leaf, yet the root's callback runs first. Only the root was moved, so a z of 3
    // on the leaf shows that its world matrix was built from parents already updated.
    leaf.UpdateChain();
    EXPECT_EQ(order, (std::vector<std::string>{"root", "middle", "leaf"}));
    EXPECT_FLOAT_EQ(leaf.worldMatrix.rows[3].z, 3.0f);
}
