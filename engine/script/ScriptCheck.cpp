/*
 * Compiles script sections in a throwaway engine and returns what was reported on the way. Both
 * CheckScriptSections overloads wrap their interface source in a configure callback for RunCheck,
 * which installs the message callback, configures, builds and shuts the engine down. Messages
 * written to that engine reach OnScriptMessage, which appends them to one static list. The list is
 * shared by the whole process, so checks have to run one at a time.
 */
#include "script/ScriptCheck.h"

#include "script/ScriptInterfaceReader.h"
#include "script/ScriptManager.h"
#include "script/ScriptModuleStart.h"
#include "script/ScriptTextGuard.h"

#include <cstring>
#include <fstream>
#include <functional>

using namespace AngelScript;

namespace
{
    // The messages of the last check, kept until the next one.
    std::vector<ScriptMessage>& CheckMessages()
    {
        static std::vector<ScriptMessage> messages;
        return messages;
    }

    // The interface file names a string factory; a check never runs code,
    // yet the compiler makes its string constants through one.
    class CheckStringFactory final : public asIStringFactory
    {
    public:
        const void* GetStringConstant(const char* data, asUINT length) override
        {
            // Equal literals are not shared: each call makes a string of its own, which exactly
            // one ReleaseStringConstant deletes.
            return new std::string(data, length);
        }
        int ReleaseStringConstant(const void* text) override
        {
            delete static_cast<const std::string*>(text);
            return asSUCCESS;
        }
        // Either output may be null, so a caller can ask for the length first and the bytes
        // afterwards. For "abc" the length is 3 and three bytes are copied, without a terminator;
        // the buffer has to be large enough.
        int GetRawStringData(const void* text, char* data, asUINT* length) const override
        {
            if (!text)
                return asINVALID_ARG;
            const auto& string = *static_cast<const std::string*>(text);
            if (length)
                *length = static_cast<asUINT>(string.size());
            if (data)
                std::memcpy(data, string.data(), string.size());
            return asSUCCESS;
        }
    };

    // Runs one check in a new engine whose configuration comes from
    // configure, which reports its own failures and answers whether to build.
    std::vector<ScriptMessage> RunCheck(const std::function<bool(asIScriptEngine&, asIStringFactory&)>& configure,
                                        const std::vector<std::string>& texts, const std::vector<std::string>& names)
    {
        CheckMessages().clear();
        UseEngineHeapForScripts();
        if (asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION))
        {
            // Declared outside the configure call because the engine keeps using the factory until
            // ShutDownAndRelease, which has to run before this scope ends.
            CheckStringFactory strings;
            // Set before configure, so that configuration errors are collected too.
            engine->SetMessageCallback(asFUNCTION(ScriptManager::OnScriptMessage), nullptr, asCALL_CDECL);
            // A failed configuration skips the build, and the list then ends with the
            // configuration's own messages.
            if (configure(*engine, strings))
                BuildScriptSections(engine, texts, names);
            // The module's string constants go back to the factory here.
            engine->ShutDownAndRelease();
        }
        // Returned as a copy, so the next check can clear the list without touching this result.
        // Without an engine it is empty.
        return CheckMessages();
    }
}

void ScriptManager::OnScriptMessage(const asSMessageInfo* message, void*)
{
    if (!message)
        return;
    CheckMessages().push_back(ToScriptMessage(*message));
}

std::vector<ScriptMessage> CheckScriptSections(const char* interfacePath, const std::vector<std::string>& texts,
                                               const std::vector<std::string>& names)
{
    const std::string path = interfacePath ? interfacePath : "";
    // Capturing by reference works because RunCheck calls this before it returns and does not keep
    // it.
    auto configure = [&path](asIScriptEngine& engine, asIStringFactory& strings) {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            const std::string text = "Failed to open config file in path: '" + path + "'";
            // Written through the engine rather than returned, so the failure arrives in the same
            // list as compiler messages.
            engine.WriteMessage(path.c_str(), 0, 0, asMSGTYPE_ERROR, text.c_str());
            return false;
        }
        return ScriptInterfaceReader(engine, strings).Read(file, path.c_str());
    };
    return RunCheck(configure, texts, names);
}

std::vector<ScriptMessage> CheckScriptSections(std::istream& interfaceText, const char* name,
                                               const std::vector<std::string>& texts,
                                               const std::vector<std::string>& names)
{
    auto configure = [&interfaceText, name](asIScriptEngine& engine, asIStringFactory& strings) {
        return ScriptInterfaceReader(engine, strings).Read(interfaceText, name ? name : "config");
    };
    return RunCheck(configure, texts, names);
}

std::int32_t BuildScriptSections(asIScriptEngine* engine, const std::vector<std::string>& texts,
                                 const std::vector<std::string>& names)
{
    if (!engine)
        return -1;
    CScriptBuilder builder;
    if (StartScriptModule(builder, engine, "build") < 0)
        return -1;
    for (std::size_t index = 0; index < texts.size(); ++index)
    {
        // With three texts and one name, sections 1 and 2 go in unnamed; surplus names are
        // ignored.
        const char* name = index < names.size() ? names[index].c_str() : "";
        const std::string& text = texts[index];
        // The guard sees each text before the builder does. The first problem ends the build, so
        // later sections are neither examined nor added.
        if (const ScriptTextGuard::Problem problem = ScriptTextGuard(*engine).Find(text.data(), text.size());
            problem.text)
        {
            engine->WriteMessage(name, problem.row, problem.column, asMSGTYPE_ERROR, problem.text);
            return -1;
        }
        if (builder.AddSectionFromMemory(name, text.c_str(), static_cast<unsigned int>(text.size())) < 0)
            return -1;
    }
    if (builder.BuildModule() < 0)
    {
        engine->WriteMessage("", 0, 0, asMSGTYPE_ERROR, "Script failed to build");
        return -1;
    }
    engine->WriteMessage("", 0, 0, asMSGTYPE_INFORMATION, "\nSCRIPT SUCCESSFULLY BUILT");
    return 0;
}
