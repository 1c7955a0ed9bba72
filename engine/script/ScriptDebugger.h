#pragma once

#include <angelscript.h>

#include <cstdint>

// One line debugger for every script context it is attached to. A step
// request stops at the next line run (the step flag), or at the first line
// numbered stepLine or more at call-stack size stepDepth + 1, or at the
// first line at size stepDepth; a breakpoint stops before its line. Each
// stop clears the step request and keeps the breakpoints. Main thread only.

void ScriptDebugSetStep(bool step);
bool ScriptDebugGetStep();
void ScriptDebugSetStepLine(std::int32_t line);
std::int32_t ScriptDebugGetStepLine();
void ScriptDebugSetStepDepth(std::int32_t depth);
std::int32_t ScriptDebugGetStepDepth();
// No step request: flag off, line -1, depth -2.
void ScriptDebugReset();

// The two values after the line are the caller's; the debugger keeps them.
// A breakpoint already on the line is replaced.
void ScriptDebugAddBreakpoint(std::int32_t line, std::int32_t value2, std::int32_t value3);
void ScriptDebugRemoveBreakpoint(std::int32_t line);
bool ScriptDebugHasBreakpoint(std::int32_t line);
void ScriptDebugClearBreakpoints();
// The caller's two values of the line's breakpoint; false when it has none.
bool ScriptDebugGetBreakpoint(std::int32_t line, std::int32_t& value2, std::int32_t& value3);

// Run by the engine before each script line of an attached context.
void ScriptDebugLineCallback(AngelScript::asIScriptContext* context, void* parameter);
