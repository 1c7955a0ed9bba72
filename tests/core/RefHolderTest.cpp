/*
 * Tests the counted holder by watching two things: an object's reference count and a counter that
 * its destructor raises. Holders are copied, moved, assigned and released, and each step states
 * how many references must remain and whether the object is gone. The range helpers at the end
 * apply the same rules to arrays of holders.
 */
#include "core/RefHolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reports its destruction through an int owned by the test, which must outlive the object; with
// null nothing is reported.
struct Counted : RefCounted
{
    explicit Counted(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Counted() override
    {
        if (destroyed_ != nullptr)
            ++*destroyed_;
    }
    int* destroyed_;
};

struct Derived : Counted
{
    using Counted::Counted;
};

// Keeps itself alive at count 0, as objects that a cache takes back do.
struct Parked : RefCounted
{
    std::int32_t Release() override { return DecrementRef(); }
    // As Release leaves the object alive at count 0, it has to be deleted explicitly through this
    // call.
    void Discard() { DeleteObject(this); }
};
} // namespace

TEST(RefHolderTest, AdoptTakesTheFirstReferenceAndReleaseDeletes)
{
    int destroyed = 0;
    // A new object already has a count of 1, and Adopt takes that reference over without adding
    // another.
    auto holder = RefHolder<Counted>::Adopt(new Counted(&destroyed));
    EXPECT_EQ(holder->GetRefCount(), 1);
    holder.Release();
    EXPECT_FALSE(holder);
    EXPECT_EQ(destroyed, 1);
    // Releasing an empty holder does nothing, so the object is not destroyed twice.
    holder.Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefHolderTest, CopiesAddAndResetsDropReferences)
{
    int destroyed = 0;
    auto first = RefHolder<Counted>::Adopt(new Counted(&destroyed));
    {
        RefHolder<Counted> copy(first);
        RefHolder<Counted> assigned;
        assigned = first;
        // The three references belong to first, copy and assigned.
        EXPECT_EQ(first->GetRefCount(), 3);
        RefHolder<Counted> moved(std::move(copy));
        // A move hands the reference over and empties its source, so the count stays at 3.
        EXPECT_FALSE(copy);
        EXPECT_EQ(first->GetRefCount(), 3);
    }
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST(RefHolderTest, SelfAssignmentAndReassigningTheSameObjectKeepTheCount)
{
    int destroyed = 0;
    auto holder = RefHolder<Counted>::Adopt(new Counted(&destroyed));
    RefHolder<Counted>& alias = holder;
    holder = alias;
    EXPECT_EQ(holder->GetRefCount(), 1);
    // Dropping the old reference before adding the new one would destroy the object here, as the
    // holder has the only one.
    holder.Assign(holder.Get());
    EXPECT_EQ(holder->GetRefCount(), 1);
    // The temporary copy raises the count to 2 until the assignment is complete, then it falls
    // back to 1.
    holder = RefHolder<Counted>(holder);
    EXPECT_EQ(holder->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST(RefHolderTest, AssigningReleasesTheOldObject)
{
    int destroyed = 0;
    auto holder = RefHolder<Counted>::Adopt(new Counted(&destroyed));
    auto other = RefHolder<Counted>::Adopt(new Counted(&destroyed));
    holder = other;
    // The holder had the only reference to its first object, so assigning over it destroys that
    // object.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(other->GetRefCount(), 2);
}

TEST(RefHolderTest, HolderOfABaseSharesTheDerivedObject)
{
    int destroyed = 0;
    auto derived = RefHolder<Derived>::Adopt(new Derived(&destroyed));
    {
        RefHolder<Counted> base(derived);
        EXPECT_EQ(base.Get(), derived.Get());
        EXPECT_EQ(derived->GetRefCount(), 2);
    }
    EXPECT_EQ(derived->GetRefCount(), 1);
}

TEST(RefHolderTest, TryAddRefRefusesAnObjectWhoseCountReachedZero)
{
    auto* parked = new Parked;
    // The count goes from 1 to 2 here, then down to 1 and 0. At 0 no new reference may be taken,
    // and the failed attempt leaves it at 0.
    EXPECT_TRUE(parked->TryAddRef());
    EXPECT_EQ(parked->Release(), 1);
    EXPECT_EQ(parked->Release(), 0);
    EXPECT_FALSE(parked->TryAddRef());
    EXPECT_EQ(parked->GetRefCount(), 0);
    parked->Discard();
}

TEST(RefHolderTest, RangeHelpersCopyReleaseAndErase)
{
    int destroyed = 0;
    std::vector<RefHolder<Counted>> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(RefHolder<Counted>::Adopt(new Counted(&destroyed)));
    Counted* last = list[3].Get();

    std::vector<RefHolder<Counted>> copies(2);
    // Copies the last two holders and returns the position after the last one written.
    RefHolder<Counted>* end = CopyHolders(list.data() + 2, list.data() + 4, copies.data());
    EXPECT_EQ(end, copies.data() + 2);
    EXPECT_EQ(last->GetRefCount(), 2);
    // Copying a range onto itself keeps every count.
    CopyHolders(copies.data(), copies.data() + 2, copies.data());
    EXPECT_EQ(last->GetRefCount(), 2);

    // Removes the indexes 1 and 2 and returns 1, where the following element now stands. Only one
    // object is destroyed, since copies still holds the one from index 2.
    EXPECT_EQ(EraseHolders(list, 1, 3), 1u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Get(), last);
    EXPECT_EQ(destroyed, 1);

    // This drops the last reference to the object from index 2, while the other one is still held
    // by the list.
    ReleaseHolders(copies.data(), copies.data() + 2);
    EXPECT_FALSE(copies[0]);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(last->GetRefCount(), 1);
    // A range that reaches past the end of the list removes nothing and returns its start.
    EXPECT_EQ(EraseHolders(list, 1, 9), 1u);
    EXPECT_EQ(list.size(), 2u);
}
