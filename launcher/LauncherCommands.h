#pragma once

// The console commands of the launcher's presentation: screens, windows and
// gadgets, colours, fonts, message boxes and the end of the program. Each
// takes the rest of its console line and returns true when done; they work
// on the launcher's state record.
namespace LauncherCommands
{
    // Names holding a '0' are refused by show, hide, showscreen and
    // showwindow: scripts write "0" for no gadget.
    bool Show(const char* arguments);
    bool ShowWindow(const char* arguments);
    bool ShowScreen(const char* arguments);
    bool Hide(const char* arguments);
    // "<in> <out>" in seconds, for every gadget.
    bool GlobalFade(const char* arguments);
    // An unknown name clears the selection and is still done.
    bool SelectGadget(const char* arguments);
    // The following act on the selected gadget.
    bool SetFade(const char* arguments);
    bool SetGadgetText(const char* arguments);
    // "<state> <BBGGRR in hex>".
    bool SetGadgetBgColor(const char* arguments);
    bool SetGadgetFgColor(const char* arguments);
    // "<state> <alpha 0-255>".
    bool SetGadgetBgAlpha(const char* arguments);
    bool SetGadgetFgAlpha(const char* arguments);
    bool SetGadgetCenterX(const char* arguments);
    // "<path> <size>": replaces the default text style everywhere it is used.
    bool SetFont(const char* arguments);
    bool SetBgColor(const char* arguments);
    bool SetAppGuid(const char* arguments);
    // "<title> <text>".
    bool MessageBox(const char* arguments);
    bool Exit(const char* arguments);
}
