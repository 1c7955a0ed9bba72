/*
 * Decides before each script line whether an attached context should pause. Callers file step
 * requests and breakpoints in one static state; the engine calls ScriptDebugLineCallback, which
 * tests that state, clears the step request and suspends the context.
 */
#include "script/ScriptDebugger.h"

#include <map>

namespace
{
    // Real line numbers pass the test against this value, so it is the unset depth that keeps an
    // idle request from stopping.
    constexpr std::int32_t kNoStepLine = -1;
    // Never a call-stack size, nor one more than a size.
    constexpr std::int32_t kNoStepDepth = -2;

    struct Breakpoint
    {
        std::int32_t value2 = 0;
        std::int32_t value3 = 0;
    };

    struct DebuggerState
    {
        bool step = false;
        std::int32_t stepLine = kNoStepLine;
        std::int32_t stepDepth = kNoStepDepth;
        std::map<std::int32_t, Breakpoint> breakpoints;
    };

    DebuggerState& State()
    {
        static DebuggerState state;
        return state;
    }

    bool ShouldStop(AngelScript::asIScriptContext& context)
    {
        const DebuggerState& state = State();
        if (state.step)
            return true;
        const std::int32_t line = context.GetLineNumber(0, nullptr, nullptr);
        const auto depth = static_cast<std::int32_t>(context.GetCallstackSize());
        if (line >= state.stepLine && depth == state.stepDepth + 1)
            return true;
        if (depth == state.stepDepth)
            return true;
        return state.breakpoints.count(line) != 0;
    }
}

void ScriptDebugSetStep(bool step)
{
    State().step = step;
}

bool ScriptDebugGetStep()
{
    return State().step;
}

void ScriptDebugSetStepLine(std::int32_t line)
{
    State().stepLine = line;
}

std::int32_t ScriptDebugGetStepLine()
{
    return State().stepLine;
}

void ScriptDebugSetStepDepth(std::int32_t depth)
{
    State().stepDepth = depth;
}

std::int32_t ScriptDebugGetStepDepth()
{
    return State().stepDepth;
}

void ScriptDebugReset()
{
    DebuggerState& state = State();
    state.step = false;
    state.stepLine = kNoStepLine;
    state.stepDepth = kNoStepDepth;
}

void ScriptDebugAddBreakpoint(std::int32_t line, std::int32_t value2, std::int32_t value3)
{
    State().breakpoints[line] = Breakpoint{value2, value3};
}

void ScriptDebugRemoveBreakpoint(std::int32_t line)
{
    State().breakpoints.erase(line);
}

bool ScriptDebugHasBreakpoint(std::int32_t line)
{
    return State().breakpoints.count(line) != 0;
}

void ScriptDebugClearBreakpoints()
{
    State().breakpoints.clear();
}

bool ScriptDebugGetBreakpoint(std::int32_t line, std::int32_t& value2, std::int32_t& value3)
{
    const auto found = State().breakpoints.find(line);
    if (found == State().breakpoints.end())
        return false;
    // Reached only when a breakpoint exists; otherwise the outputs stay untouched.
    value2 = found->second.value2;
    value3 = found->second.value3;
    return true;
}

void ScriptDebugLineCallback(AngelScript::asIScriptContext* context, void*)
{
    if (!context || !ShouldStop(*context))
        return;
    // A step request serves one stop, so the caller has to file a new one before resuming to step
    // again.
    ScriptDebugReset();
    context->Suspend();
}
