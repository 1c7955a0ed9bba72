#pragma once

#include "core/String.h"

#include <string>

// The launcher's scripts: "Scripts/<name>.lns", files of console lines run
// on the launcher's events. Names come from arguments, data and gadget
// names, so only letters, digits, '_', '-' and '.' without ".." are taken.
namespace LauncherScript
{
    bool IsSafeName(const char* name);
    // "Scripts/<name>.lns"; empty for a name that is not safe.
    String PathFor(const char* name);
    // Runs the script; true when any of its lines named a console entry. A
    // name that is not safe is logged and runs nothing.
    bool Run(const char* name);
    // Run between the lines "<opening><path>" and "<closing>[done]" or
    // "<closing>[failed]".
    bool RunLogged(const char* opening, const char* closing, const char* name);
    // As RunLogged, for scripts a set may leave out, such as those of the
    // screens and windows shown: a missing one is logged as
    // "<closing>[no script]", not as a failure.
    bool RunIfPresent(const char* opening, const char* closing, const char* name);
    // As RunLogged, for scripts the set is expected to have: one that runs
    // nothing is also reported as a warning, and the returned text says why
    // (empty when it ran).
    std::string RunReported(const char* opening, const char* closing, const char* name);
}
