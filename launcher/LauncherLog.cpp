#include "launcher/LauncherLog.h"

#include "platform/CrashDisplay.h"

#include <cstdio>
#include <utility>

namespace
{
    LauncherLogSink& LauncherLogSinkSlot()
    {
        static LauncherLogSink sink;
        return sink;
    }

    LauncherMessageSink& LauncherMessageSinkSlot()
    {
        static LauncherMessageSink sink;
        return sink;
    }
}

void SetLauncherLogSink(LauncherLogSink sink)
{
    LauncherLogSinkSlot() = std::move(sink);
}

void LauncherLog(int site, const char* message, const char* text)
{
    char line[1024];
    std::snprintf(line, sizeof(line), "Launcher (%04i) - %s%s\n", site, message != nullptr ? message : "",
                  text != nullptr ? text : "");
    if (LauncherLogSinkSlot())
        LauncherLogSinkSlot()(line);
    else
        std::fputs(line, stderr);
}

void SetLauncherMessageSink(LauncherMessageSink sink)
{
    LauncherMessageSinkSlot() = std::move(sink);
}

void ShowLauncherMessage(const char* caption, const char* message)
{
    if (LauncherMessageSinkSlot())
        LauncherMessageSinkSlot()(caption, message);
    else if (CrashDisplay::HasDisplay())
        CrashDisplay::Show(caption, message);
    else
        std::fprintf(stderr, "%s: %s\n", caption, message);
}
