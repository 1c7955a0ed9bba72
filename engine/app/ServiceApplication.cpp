/*
 * Carries the application from start through its frames to the stop. Init starts the root module
 * before it makes the property pools. After that, Update and Run each let the base class go first,
 * give up the frame when it returns false, and otherwise end in TickServices, which moves the
 * services on in a fixed order.
 */
#include "app/ServiceApplication.h"

#include "app/OverlayList.h"
#include "core/SystemInfo.h"
#include "services/NetManager.h"
#include "ui/GuiManager.h"
#include "vfs/ResourceManager.h"

namespace
{
    // The feature bits every started application reports.
    constexpr std::size_t kStartedFeatureBits[] = {0, 4};
}

ServiceApplication::~ServiceApplication()
{
    if (modules_)
        modules_->Stop();
}

bool ServiceApplication::Init()
{
    ApplicationBase::Init();
    // A second Init must not delete the root, which would delete every slot.
    if (!modules_)
        modules_ = std::make_unique<Module>();
    modules_->Start();
    if (propertyPools_)
        propertyPools_->CreatePools(kPropertyPoolCount);
    for (std::size_t bit : kStartedFeatureBits)
        GetSystemInfo().SetFlag(bit, true);
    return true;
}

bool ServiceApplication::Update(float dt)
{
    if (!ApplicationBase::Update(dt))
        return false;
    // The frame statistics take dt before the services run, so a service that reads them sees the
    // current frame.
    GetSystemInfo().UpdateFrame(dt);
    TickServices(dt);
    return true;
}

bool ServiceApplication::Run()
{
    if (!ApplicationBase::Run())
        return false;
    // Run is given no time step, so the services get the frame time SystemInfo holds.
    TickServices(GetSystemInfo().GetFrameTime());
    return true;
}

void ServiceApplication::TickServices(float dt)
{
    GetResourceManager().Update(dt);
    if (NetManager* net = GetNetManager())
        net->Update();
    if (OverlayList* overlays = OverlayList::Existing())
        overlays->Update(dt);
    if (GuiManager* gui = GuiManager::Existing())
        gui->UpdateInput(dt);
}
