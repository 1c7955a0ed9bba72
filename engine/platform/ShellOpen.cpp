/*
 * Hands an accepted target to xdg-open in a child process; true means the process was started, not
 * that anything opened.
 */
#include "platform/ShellOpen.h"

#include "platform/ChildProcess.h"

bool ShellOpen::IsAcceptedTarget(const char* target)
{
    return target != nullptr && target[0] != '\0' && target[0] != '-';
}

bool ShellOpen::Open(const char* target)
{
    if (!IsAcceptedTarget(target))
        return false;
    const pid_t opener = ChildProcess::Spawn("xdg-open", target);
    if (opener < 0)
        return false;
    ChildProcess::ReapInBackground(opener);
    return true;
}
