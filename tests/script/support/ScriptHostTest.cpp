/*
 * Builds script text into a module and runs its test function, with build errors, results and
 * unfinished runs all returned as one int.
 */
#include "ScriptHostTest.h"

#include <angelscript/scriptbuilder.h>

using namespace AngelScript;

int ScriptHostTest::BuildModule(const char* name, const std::string& text)
{
    // This flag discards an existing module of that name, so each build starts empty.
    asIScriptModule* module = Engine()->GetModule(name, asGM_ALWAYS_CREATE);
    const int added = module->AddScriptSection(name, text.c_str(), text.size());
    return added < 0 ? added : module->Build();
}

int ScriptHostTest::RunTest(const std::string& text, std::string* exception)
{
    const int built = BuildModule("test", text);
    if (built < 0)
        return built;
    asIScriptContext* context = Engine()->CreateContext();
    context->Prepare(Engine()->GetModule("test")->GetFunctionByDecl("int test()"));
    const int executed = context->Execute();
    int result = executed;
    if (executed == asEXECUTION_FINISHED)
        result = static_cast<int>(context->GetReturnDWord());
    else if (executed == asEXECUTION_EXCEPTION && exception)
        *exception = context->GetExceptionString();
    // The exception text belongs to the context, so it is copied before the release.
    context->Release();
    return result;
}
