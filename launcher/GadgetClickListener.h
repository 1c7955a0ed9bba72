#pragma once

#include "core/EventListener.h"

class Gadget;

// A released click on a gadget: skips a running download when it is the
// download's skip gadget, then runs "Scripts/<gadget name>.lns" unless the
// gadget is a screen or a window. Other pointer events are ignored.
void OnGadgetClick(Gadget* gadget);

// Hands the pointer events of the gadgets it listens to to OnGadgetClick.
class GadgetClickListener : public EventListener
{
public:
    void OnEvent(void* eventData) override;

    // The one listener every gadget of the layout shares.
    static GadgetClickListener& Shared();
};
