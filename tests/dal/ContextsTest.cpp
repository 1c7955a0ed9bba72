/*
 * Runs the creation and destruction of the main and the loader context against a fake provider, so
 * no window or driver is needed. Switches on the fake make one stage fail at a time, and its own
 * record of live contexts, the current one and the open state shows whether earlier stages were
 * undone.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Contexts.h"
#include "support/FakeContextProvider.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct FailureCase
{
    const char* name;
    std::function<void(FakeContextProvider&)> arrange;
};
} // namespace

// Every failure leaves nothing behind: no live context, none current, the
// provider closed.
TEST(ContextsTest, EveryFailureLeavesNothingBehind)
{
    // contextsLeft limits how many contexts the fake hands out: 0 fails the main one, 1 grants the
    // main one and fails the loader.
    const FailureCase cases[] = {
        {"window refused", [](FakeContextProvider& p) { p.openSucceeds = false; }},
        {"no context creation", [](FakeContextProvider& p) { p.versionedContexts = false; }},
        {"no main context", [](FakeContextProvider& p) { p.contextsLeft = 0; }},
        {"main not current", [](FakeContextProvider& p) { p.makeCurrentSucceeds = false; }},
        {"no entry points", [](FakeContextProvider& p) { p.entryPoints = false; }},
        {"below GL 3.0", [](FakeContextProvider& p) { p.version30 = false; }},
        {"no loader context", [](FakeContextProvider& p) { p.contextsLeft = 1; }},
    };
    for (const FailureCase& c : cases)
    {
        // A fresh fake per case keeps one case's switches and leftovers out of the next.
        FakeContextProvider provider;
        c.arrange(provider);
        // Starts as a made-up non-null value, so a null afterwards proves that the failed call
        // cleared it.
        DAL_GLSL_Context main = reinterpret_cast<DAL_GLSL_Context>(1);
        DAL_GLSL_Context loader = reinterpret_cast<DAL_GLSL_Context>(1);
        EXPECT_FALSE(DAL_GLSL_CreateContexts(provider, nullptr, main, loader)) << c.name;
        EXPECT_EQ(main, nullptr) << c.name;
        EXPECT_EQ(loader, nullptr) << c.name;
        EXPECT_TRUE(provider.live.empty()) << c.name;
        EXPECT_EQ(provider.current, nullptr) << c.name;
        EXPECT_FALSE(provider.open) << c.name;
    }
}

TEST(ContextsTest, SuccessLeavesTheMainContextCurrentAndDestroyCleansUp)
{
    FakeContextProvider provider;
    DAL_GLSL_Context main = nullptr;
    DAL_GLSL_Context loader = nullptr;
    ASSERT_TRUE(DAL_GLSL_CreateContexts(provider, nullptr, main, loader));
    EXPECT_EQ(provider.current, main);
    EXPECT_NE(loader, nullptr);
    EXPECT_NE(loader, main);
    DAL_GLSL_DestroyContexts(provider, main, loader);
    EXPECT_TRUE(provider.live.empty());
    EXPECT_EQ(provider.current, nullptr);
    EXPECT_FALSE(provider.open);
    // A second destroy, with the provider already closed, must be harmless.
    DAL_GLSL_DestroyContexts(provider, main, loader);
}

TEST(ContextsTest, MakeCurrentReportsFailure)
{
    FakeContextProvider provider;
    provider.makeCurrentSucceeds = false;
    EXPECT_FALSE(DAL_GLSL_MakeCurrent(provider, reinterpret_cast<DAL_GLSL_Context>(5), true));
    // Passing null releases the current context, which must succeed even while the fake refuses to
    // make one current.
    EXPECT_TRUE(DAL_GLSL_MakeCurrent(provider, nullptr, true));
}
