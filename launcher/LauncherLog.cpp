#include "launcher/LauncherLog.h"

#include "core/PrintableText.h"
#include "platform/CrashDisplay.h"

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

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

    // Lines written before the file could be opened (the user's folder is
    // known once the engine started) wait here.
    struct LauncherLogFile
    {
        std::ofstream out;
        std::vector<std::string> heldBack;
        // A file that could not be created takes nothing more.
        bool failed = false;
    };

    LauncherLogFile& TheLogFile()
    {
        static LauncherLogFile file;
        return file;
    }

    // The call site's number, then the message and the text, each whole
    // and on one line: what came from a script, the console or a server
    // may hold any byte, and a control character must neither end the line
    // nor steer the terminal that shows standard error.
    std::string FormatLine(int site, const char* message, const char* text)
    {
        char prefix[32];
        std::snprintf(prefix, sizeof(prefix), "Launcher (%04i) - ", site);
        std::string said = message != nullptr ? message : "";
        said += text != nullptr ? text : "";
        return prefix + PrintableText::Escaped(said) + "\n";
    }

    void WriteLine(const std::string& line, bool warning)
    {
        if (LauncherLogSinkSlot())
        {
            LauncherLogSinkSlot()(line);
            return;
        }
        if (warning)
            std::fputs(line.c_str(), stderr);
        LauncherLogFile& file = TheLogFile();
        // Flushed line by line: the log must tell how far a crashed run got.
        if (file.out.is_open())
            file.out << line << std::flush;
        else if (!file.failed)
            file.heldBack.push_back(line);
    }
}

void SetLauncherLogSink(LauncherLogSink sink)
{
    LauncherLogSinkSlot() = std::move(sink);
}

void LauncherLog(int site, const char* message, const char* text)
{
    WriteLine(FormatLine(site, message, text), false);
}

void LauncherWarn(int site, const char* message, const char* text)
{
    WriteLine(FormatLine(site, message, text), true);
}

bool OpenLauncherLogFile(const std::string& path)
{
    LauncherLogFile& file = TheLogFile();
    file.out.close();
    file.out.clear();
    file.out.open(path, std::ios::binary | std::ios::trunc);
    if (file.out.is_open())
        for (const std::string& line : file.heldBack)
            file.out << line;
    file.heldBack.clear();
    file.out << std::flush;
    file.failed = !file.out.is_open() || !file.out.good();
    return !file.failed;
}

void CloseLauncherLogFile()
{
    TheLogFile().out.close();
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
        std::fprintf(stderr, "%s: %s\n", PrintableText::Escaped(caption != nullptr ? caption : "").c_str(),
                     PrintableText::Escaped(message != nullptr ? message : "").c_str());
}
