#include "launcher/GadgetClickListener.h"

#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"
#include "launcher/LauncherState.h"

#include "ui/Gadget.h"
#include "ui/GadgetWindow.h"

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
    LauncherScript::RunLogged("  > CallScript On Click: ", "  > [CallScript On Click]", gadget->GetLabel().GetName());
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
