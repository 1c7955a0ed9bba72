#include "launcher/GadgetClickListener.h"

#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"
#include "launcher/LauncherState.h"

#include "app/ConsoleOverlay.h"
#include "ui/Gadget.h"
#include "ui/GadgetWindow.h"

#include <string>

void OnGadgetClick(Gadget* gadget)
{
    // The click flag stays on from the last release until the next hold, so
    // the next press still shows it: a press also has the pressed flag.
    if (gadget == nullptr || !gadget->IsClicked() || gadget->IsPressed())
        return;
    GetLauncherState().download.OnGadgetClicked(gadget);
    const std::int32_t kind = gadget->GetTypeId();
    if (kind == GadgetWindow::kScreenTypeId || kind == GadgetWindow::kWindowTypeId)
        return;
    LauncherLog(__LINE__, "  > --------------------------------------");
    const std::string problem =
        LauncherScript::RunReported("  > CallScript On Click: ", "  > [CallScript On Click]", gadget->GetLabel().GetName());
    // The user clicked and nothing happened: the console says why.
    if (!problem.empty())
        if (auto* console = dynamic_cast<ConsoleOverlay*>(GetLauncherState().consoleOverlay))
            console->Print(("Click on " + std::string(gadget->GetLabel().GetName()) + ": " + problem).c_str());
}

void GadgetClickListener::OnEvent(void* eventData)
{
    OnGadgetClick(static_cast<Gadget*>(eventData));
}

GadgetClickListener& GadgetClickListener::Shared()
{
    static GadgetClickListener listener;
    return listener;
}
