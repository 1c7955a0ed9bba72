#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/StateMachineLayout.h"
#include "script/StateMachineManager.h"
#include "script/StateMachineTemplate.h"

#include <string>

// The state machine files: templates, definitions files and machine lists,
// each read from the bytes with a fresh formula parser.
namespace
{
// A fresh global parser and an empty error slot for one input; both go
// again afterwards, so that formulas of earlier inputs neither fill the
// parser nor fail later compiles.
class ParserScope
{
public:
    ParserScope()
    {
        GetExpressionErrorSlot().Clear();
        CreateExpressionParser();
    }
    ~ParserScope()
    {
        DestroyExpressionParser();
        GetExpressionErrorSlot().Clear();
    }
    ParserScope(const ParserScope&) = delete;
    ParserScope& operator=(const ParserScope&) = delete;
};

bool UseFolder(const char* reader)
{
    return ScratchFolder::UseAsRoot(GetResourceManager(), reader);
}

// Loads the file into a template that keeps its formula texts and saves it
// under the second name; false when either fails.
bool LoadAndSave(const char* from, const char* to, std::uint32_t* states = nullptr)
{
    StateMachineTemplate machine(true);
    if (!machine.Load(from))
        return false;
    if (states)
        *states = machine.GetStateListCount() + 1;
    return machine.Save(to);
}

// Reads the bytes as a template file and writes what was read. That file
// must load again; loaded and saved once more it must come out the same
// (the first save may differ: it drops what named nothing and orders links
// by priority). Returns the states read plus one.
std::uint32_t ReadTemplate(const std::uint8_t* data, std::size_t size)
{
    constexpr const char* kReader = "StateMachineTemplate";
    static const bool ready = UseFolder(kReader);
    const ParserScope parser;
    std::uint32_t states = 0;
    if (!ready || !ScratchFolder::Write(kReader, "input.smt", data, size) ||
        !LoadAndSave("input.smt", "first.smt", &states))
        return 0;
    if (!LoadAndSave("first.smt", "second.smt"))
        FuzzFailure("a template saved from one that was loaded does not load");
    if (!LoadAndSave("second.smt", "third.smt"))
        FuzzFailure("a template saved twice does not load");
    if (ScratchFolder::Contents(kReader, "second.smt") != ScratchFolder::Contents(kReader, "third.smt"))
        FuzzFailure("a template loaded and saved again changes");
    return states;
}

// Reads the bytes as a definitions file, saves the template it gives with
// its layout, and loads both again. Returns the groups read plus one.
std::uint32_t ReadDefinitions(const std::uint8_t* data, std::size_t size)
{
    constexpr const char* kReader = "StateMachineDefinitions";
    static const bool ready = UseFolder(kReader);
    const ParserScope parser;
    if (!ready || !ScratchFolder::Write(kReader, "input.xml", data, size))
        return 0;
    StateMachineTemplate machine(true);
    if (!machine.LoadDefinitions("input.xml"))
        return 0;
    if (!machine.Save("edited.smt") || !machine.GetLayout().Save("edited.smt", 0.0f, 0.0f))
        FuzzFailure("a template made from definitions cannot be saved");
    StateMachineTemplate reread(false);
    if (!reread.Load("edited.smt") || !reread.GetLayout().Load("edited.smt"))
        FuzzFailure("a template made from definitions does not load");
    return machine.GetGroupCount() + 1;
}

// Reads the bytes as the machine list "list.xml" of the folder "Machines/",
// which holds a template; another lies outside it and must never load.
// Returns the templates loaded plus one.
std::uint32_t ReadMachineList(const std::uint8_t* data, std::size_t size)
{
    constexpr const char* kReader = "MachineList";
    static const bool ready = [] {
        const std::string simple = "<?xml version=\"1.0\"?>\n<SCRIPT type=\"StatesMachine_Template\" textid=\"";
        const std::string body = "\"><GROUP id=\"1\" textid=\"G\" /><STATE id=\"1\" textid=\"S\" group=\"G\" /></SCRIPT>";
        const std::string guard = simple + "SM_GUARD" + body;
        const std::string secret = simple + "SM_SECRET" + body;
        return UseFolder(kReader) && GetResourceManager().CreateDirectories(String("Machines/guard.smt")) &&
               ScratchFolder::Write(kReader, "Machines/guard.smt", guard.data(), guard.size()) &&
               ScratchFolder::Write(kReader, "secret.smt", secret.data(), secret.size());
    }();
    const ParserScope parser;
    if (!ready || !ScratchFolder::Write(kReader, "Machines/list.xml", data, size))
        return 0;
    StateMachineManager manager;
    const std::uint32_t loaded = manager.LoadMachineList("list.xml", "Machines/");
    if (manager.FindTemplateByName("SM_SECRET"))
        FuzzFailure("a machine list loaded a template outside its folder");
    return loaded + 1;
}

const FuzzReaderRegistration templates("StateMachineTemplate", ReadTemplate);
const FuzzReaderRegistration definitions("StateMachineDefinitions", ReadDefinitions);
const FuzzReaderRegistration machineLists("MachineList", ReadMachineList);
} // namespace
