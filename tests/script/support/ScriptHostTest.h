#pragma once

#include "ScriptFolderTest.h"

#include "script/ScriptDebugger.h"
#include "script/ScriptManager.h"

#include <angelscript.h>

#include <cstdint>
#include <string>

// A fresh script manager for every test, and script files in a temporary
// folder that is the resource manager's root.
class ScriptHostTest : public ScriptFolderTest
{
protected:
    void TearDown() override
    {
        DestroyScriptManager();
        ScriptDebugReset();
        ScriptDebugClearBreakpoints();
        ScriptFolderTest::TearDown();
    }

    static AngelScript::asIScriptEngine* Engine() { return GetScriptManager()->GetEngineHolder()->engine; }

    // Builds the text as a module of its own; the build result.
    static int BuildModule(const char* name, const std::string& text);
    // Runs "int test()" of the text: its result, or the execution result
    // (with the exception text) when it did not finish.
    static int RunTest(const std::string& text, std::string* exception = nullptr);
};
