#include "platform/DebugOutput.h"

#include <deque>
#include <fstream>
#include <mutex>

namespace
{
    struct LogFile
    {
        std::mutex lock;
        std::ofstream out;
        std::deque<std::string> heldBack;
        // Named once: from then on nothing waits any more.
        bool named = false;
    };

    LogFile& TheLogFile()
    {
        static LogFile file;
        return file;
    }
}

void DebugOutput::Write(const char* line)
{
    std::string text(line != nullptr ? line : "");
    if (text.empty() || text.back() != '\n')
        text.push_back('\n');
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    if (file.out.is_open())
    {
        // Flushed line by line: the log must tell how far a crashed run got.
        file.out << text << std::flush;
        return;
    }
    if (file.named)
        return;
    if (file.heldBack.size() == kHeldBackLines)
        file.heldBack.pop_front();
    file.heldBack.push_back(std::move(text));
}

bool DebugOutput::OpenLogFile(const std::string& path)
{
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    file.out.close();
    file.out.clear();
    file.out.open(path, std::ios::binary | std::ios::trunc);
    file.named = true;
    for (const std::string& line : file.heldBack)
        file.out << line;
    file.heldBack.clear();
    file.out << std::flush;
    if (file.out.good())
        return true;
    file.out.close();
    return false;
}

void DebugOutput::CloseLogFile()
{
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    file.out.close();
}
