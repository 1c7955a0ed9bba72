/*
 * Runs an Application without a display and follows its states from creation through stepping,
 * pausing and stopping to shut-down. Create makes a fresh application initialised, Update makes it
 * step, and listeners added to its sources count the notifications. The window tests post events
 * to a window's queue and then call Update or Run, since the queue is drained there and not at the
 * time of posting.
 */
#include "app/Application.h"
#include "app/ApplicationListeners.h"
#include "app/Window.h"
#include "app/WindowEvent.h"
#include "app/WindowObjectWin32.h"
#include "core/EventListener.h"
#include "support/HeadlessSdl.h"
#include "support/SettingsFolderTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    class CountingListener : public EventListener
    {
    public:
        void OnEvent(void*) override { ++count; }
        int count = 0;
    };

    // One counter for each of the seven sources. All hands out the addresses of these members, so
    // the object has to outlive the applications they are added to.
    struct LifecycleListeners
    {
        CountingListener init, run, paused, resume, update, stop, shutdown;

        ApplicationListeners All()
        {
            return {&init, &run, &paused, &resume, &update, &stop, &shutdown};
        }
    };

    // Bits 2 and 3: no system events and no window queues, so no window is needed.
    constexpr std::uint32_t kHeadlessFlags = 0x0C;

    // Start-up reads and writes settings files: they stay in the sandbox.
    class ApplicationTest : public SettingsFolderTest
    {
    protected:
        void SetUp() override
        {
            SettingsFolderTest::SetUp();
            UseHeadlessSdl();
        }

        bool CreateHeadless(std::uint32_t flags = kHeadlessFlags)
        {
            return app.Create("velmora", flags, Application::Settings{{5, 1280}, {6, 720}}, nullptr);
        }

        Application app;
    };
}

// Before Create, these requests are refused and leave the state at created. Run is tried in the
// base class version and in Application's own, since each has to refuse by itself.
TEST_F(ApplicationTest, FreshApplicationRefusesEverythingButShutdown)
{
    EXPECT_EQ(app.GetState(), ApplicationBase::kCreated);
    EXPECT_FALSE(app.Pause());
    EXPECT_FALSE(app.Resume());
    EXPECT_FALSE(app.Stop());
    EXPECT_FALSE(app.ApplicationBase::Run());
    EXPECT_FALSE(app.Run());
    EXPECT_FALSE(app.Update(0.016f));
    EXPECT_EQ(app.GetState(), ApplicationBase::kCreated);
    // No services object yet: the state still changes, the answer is false.
    EXPECT_FALSE(app.Shutdown());
    EXPECT_EQ(app.GetState(), ApplicationBase::kShutDown);
}

TEST_F(ApplicationTest, LifecycleMovesThroughSteppingPausedAndBack)
{
    ASSERT_TRUE(CreateHeadless());
    EXPECT_EQ(app.GetState(), ApplicationBase::kInitialised);
    EXPECT_EQ(app.GetServices()->GetState(), ApplicationBase::kInitialised);
    EXPECT_EQ(app.GetSetting(5), 1280);

    CountingListener update;
    CountingListener paused;
    app.GetSource(ApplicationBase::kUpdateSource).AddListener(&update);
    app.GetSource(ApplicationBase::kPausedSource).AddListener(&paused);

    EXPECT_TRUE(app.Update(0.016f));
    EXPECT_EQ(app.GetState(), ApplicationBase::kStepping);
    EXPECT_EQ(app.GetServices()->GetState(), ApplicationBase::kStepping);
    EXPECT_EQ(update.count, 1);

    EXPECT_TRUE(app.Pause());
    EXPECT_EQ(app.GetState(), ApplicationBase::kPaused);
    EXPECT_EQ(paused.count, 1);
    // Pausing has already notified the paused source once; an Update while paused notifies it
    // again, giving 2, and leaves the update source at 1.
    EXPECT_TRUE(app.Update(0.016f));
    EXPECT_EQ(paused.count, 2);
    EXPECT_EQ(update.count, 1);

    // Resume goes back to initialised, not to stepping. Stop is refused from there, so an Update
    // has to come first.
    EXPECT_TRUE(app.Resume());
    EXPECT_EQ(app.GetState(), ApplicationBase::kInitialised);
    EXPECT_FALSE(app.Stop());
    EXPECT_TRUE(app.Update(0.016f));
    EXPECT_EQ(update.count, 2);

    EXPECT_TRUE(app.Stop());
    EXPECT_EQ(app.GetServices()->GetState(), ApplicationBase::kStopped);
    EXPECT_FALSE(app.Update(0.016f));
    EXPECT_TRUE(app.Shutdown());
    EXPECT_EQ(app.GetServices()->GetState(), ApplicationBase::kShutDown);
}

TEST_F(ApplicationTest, ListenersJoinAllSourcesOnlyWhilePausedOrStopped)
{
    LifecycleListeners listeners;
    ApplicationBase base;
    // Created, initialised, running, stepping and shut down refuse.
    EXPECT_FALSE(base.AddListenerToAll(listeners.All()));
    base.Init();
    EXPECT_FALSE(base.AddListenerToAll(listeners.All()));
    base.Update(0.0f);
    EXPECT_FALSE(base.AddListenerToAll(listeners.All()));
    // base is stepping by now, so the running and shut-down states need objects of their own.
    ApplicationBase running;
    running.Init();
    running.Run();
    EXPECT_FALSE(running.AddListenerToAll(listeners.All()));
    ApplicationBase shutDown;
    shutDown.Shutdown();
    EXPECT_FALSE(shutDown.AddListenerToAll(listeners.All()));
    for (std::uint32_t source = 0; source < ApplicationBase::kSourceCount; ++source)
        EXPECT_EQ(base.GetSource(static_cast<ApplicationBase::Source>(source)).Count(), 0u);

    ASSERT_TRUE(base.Pause());
    EXPECT_TRUE(base.AddListenerToAll(listeners.All()));
    // Adding the same listeners again succeeds but must not enter them twice: the counts below
    // stay at 1.
    EXPECT_TRUE(base.AddListenerToAll(listeners.All()));
    for (std::uint32_t source = 0; source < ApplicationBase::kSourceCount; ++source)
        EXPECT_EQ(base.GetSource(static_cast<ApplicationBase::Source>(source)).Count(), 1u);
    base.Resume();
    base.Update(0.0f);
    base.Stop();
    base.Shutdown();
    EXPECT_EQ(listeners.resume.count, 1);
    EXPECT_EQ(listeners.update.count, 1);
    EXPECT_EQ(listeners.stop.count, 1);
    EXPECT_EQ(listeners.shutdown.count, 1);

    ApplicationBase stopped;
    stopped.Init();
    stopped.Run();
    stopped.Stop();
    // Only stop is filled in; a source whose pointer is unset gets no listener, as the 0 for init
    // shows.
    ApplicationListeners some;
    some.stop = &listeners.stop;
    EXPECT_TRUE(stopped.AddListenerToAll(some));
    EXPECT_EQ(stopped.GetSource(ApplicationBase::kStopSource).Count(), 1u);
    EXPECT_EQ(stopped.GetSource(ApplicationBase::kInitSource).Count(), 0u);
    EXPECT_TRUE(stopped.RemoveListenerFromAll(some));
    EXPECT_EQ(stopped.GetSource(ApplicationBase::kStopSource).Count(), 0u);
}

TEST_F(ApplicationTest, SettingsAndFlags)
{
    // Asking for a missing key gives 0 and adds no entry, so the map is still empty on the next
    // line.
    EXPECT_EQ(app.GetSetting(11), 0);
    EXPECT_TRUE(app.GetSettings().empty());
    app.SetSetting(11, 1);
    EXPECT_EQ(app.GetSetting(11), 1);

    // Creating from the application's own map keeps it.
    ASSERT_TRUE(app.Create("velmora", kHeadlessFlags | 0x80000000u, app.GetSettings(), nullptr));
    // The 1 would be lost if Create cleared the map before taking over its argument.
    EXPECT_EQ(app.GetSetting(11), 1);
    // This is 0x0C with bit 31 added. Bit 31 is the highest the flags have, so 32 and 40 below
    // throw.
    EXPECT_EQ(app.GetFlags(), kHeadlessFlags | 0x80000000u);
    EXPECT_TRUE(app.TestFlag(31));
    app.SetFlag(0, true);
    EXPECT_TRUE(app.TestFlag(0));
    try
    {
        app.SetFlag(32, true);
        FAIL() << "bit 32 accepted";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_EQ(std::string(error.what()), "invalid bitset<N> position");
    }
    EXPECT_THROW(app.TestFlag(40), std::out_of_range);
}

TEST_F(ApplicationTest, CloseRequestEndsTheFrame)
{
    // Bit 3 only: start-up opens the main window, whose queue is drained; no
    // system events are read.
    ASSERT_TRUE(CreateHeadless(0x08));
    Window* main = app.GetWindow(0);
    ASSERT_NE(main, nullptr);
    // Slots run from 0 to 3: slot 0 is refused because start-up has filled it, slot 4 because it
    // does not exist.
    EXPECT_EQ(app.OpenWindow(0), nullptr);
    EXPECT_EQ(app.OpenWindow(4), nullptr);
    EXPECT_EQ(app.GetWindow(4), nullptr);

    EXPECT_TRUE(app.Update(0.016f));
    main->PostEvent(WindowEvent(WindowEvent::kClose));
    EXPECT_FALSE(app.Update(0.016f));
    // The close request ends one frame only: once drained it is gone, and the next Update
    // succeeds.
    EXPECT_TRUE(app.Update(0.016f));
}

TEST_F(ApplicationTest, CloseRequestEndsTheSelfRunLoop)
{
    ASSERT_TRUE(app.Create("velmora", 0x08, Application::Settings{}, nullptr));
    Window* main = app.GetWindow(0);
    ASSERT_NE(main, nullptr);
    // Both events are posted before Run, which keeps looping until a close arrives. The move
    // stands ahead of the close in the queue, and an X of 3 shows that it was handled first.
    main->PostEvent(WindowEvent::WithInt(WindowEvent::kMovedX, 3));
    main->PostEvent(WindowEvent(WindowEvent::kClose));
    EXPECT_TRUE(app.Run());
    EXPECT_EQ(app.GetState(), ApplicationBase::kStopped);
    EXPECT_EQ(main->GetX(), 3);
    EXPECT_FALSE(app.Run());
}

TEST_F(ApplicationTest, ActivationRecordPostsEngagementToTheMainWindow)
{
    // The second number carries the state: 2 makes the window active, 1 makes it inactive.
    std::uint32_t record[2] = {0, 2};
    // No main window yet: nothing to post to.
    app.OnEvent(record);
    ASSERT_TRUE(CreateHeadless(0x08));
    Window* main = app.GetWindow(0);
    ASSERT_NE(main, nullptr);
    app.OnEvent(record);
    // OnEvent only queues the change; the window takes it on in the next Update.
    EXPECT_EQ(main->GetQueuedEventCount(), 1u);
    EXPECT_TRUE(app.Update(0.0f));
    EXPECT_TRUE(main->IsActive());
    record[1] = 1;
    app.OnEvent(record);
    EXPECT_TRUE(app.Update(0.0f));
    EXPECT_FALSE(main->IsActive());
    EXPECT_EQ(app.GetFocusedWindowIndex(), -1);
}

TEST_F(ApplicationTest, MouseCaptureAndExternalWindowsCoverEverySlot)
{
    // Slots 1 and 3 stay empty, so capture and release have to pass over them.
    Window* first = app.OpenWindow(0);
    Window* third = app.OpenWindow(2);
    EXPECT_TRUE(app.CaptureMouse());
    EXPECT_TRUE(first->IsMouseCaptured());
    EXPECT_TRUE(third->IsCursorHidden());
    EXPECT_TRUE(third->GetWindowObject().IsCaptured());
    EXPECT_TRUE(app.ReleaseMouse());
    EXPECT_FALSE(first->IsMouseCaptured());
    EXPECT_FALSE(third->IsCursorHidden());

    WindowObjectWin32 external;
    // An external window can take slot 3 with no Window open there. That is the last slot, so 4 is
    // refused and looking it up gives null.
    EXPECT_TRUE(app.SetExternalWindow(&external, 3));
    EXPECT_FALSE(app.SetExternalWindow(&external, 4));
    EXPECT_EQ(app.GetExternalWindow(3), &external);
    EXPECT_EQ(app.GetExternalWindow(4), nullptr);
}
