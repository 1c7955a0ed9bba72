#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "script/StateGroup.h"
#include "script/StateMachineLayout.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"

#include <memory>
#include <string>

namespace
{
constexpr const char* kStateMachineLayoutReader = "StateMachineLayout";

// Groups G_IDLE and G_ALERT, states S_IDLE and S_WALK in the first and
// S_ALERT in the second, S_LOOSE without a group; S_IDLE links to the two
// others, S_WALK back to S_IDLE.
std::unique_ptr<StateMachineTemplate> MakeGuard()
{
    auto machine = std::make_unique<StateMachineTemplate>(false);
    machine->AddGroup(1, "G_IDLE", "idle", 200, 100, 50);
    machine->AddGroup(2, "G_ALERT", "alert", 0, 0, 255);
    const auto add = [&machine](std::uint32_t group, std::int32_t id, const char* textId) {
        StateGroup* owner = machine->GetGroup(group);
        auto state = std::make_unique<StateNode>(machine.get(), owner, id, textId, textId);
        StateNode* made = state.get();
        owner->AddState(std::move(state));
        return made;
    };
    StateNode* idle = add(0, 10, "S_IDLE");
    StateNode* walk = add(0, 11, "S_WALK");
    StateNode* alert = add(1, 12, "S_ALERT");
    machine->AddState(std::make_unique<StateNode>(machine.get(), nullptr, 13, "S_LOOSE", "S_LOOSE"));
    idle->AddLink(walk);
    idle->AddLink(alert);
    walk->AddLink(idle);
    return machine;
}

// Reads the bytes as the layout of the fixed template and writes it; read
// again into a fresh template and written once more, the layout must come
// out the same (the first write may drop transitions without a comment and
// round positions). Returns the entries read.
std::uint32_t ReadLayout(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kStateMachineLayoutReader);
    if (!ready || !ScratchFolder::Write(kStateMachineLayoutReader, "input.smv", data, size))
        return 0;
    const std::unique_ptr<StateMachineTemplate> first = MakeGuard();
    StateMachineLayout& layout = first->GetLayout();
    if (!layout.Load("input.smt"))
        return 0;
    if (!layout.Save("first.smt", layout.GetViewX(), layout.GetViewY()))
        FuzzFailure("a layout that was read cannot be written");
    const std::unique_ptr<StateMachineTemplate> second = MakeGuard();
    if (!second->GetLayout().Load("first.smt"))
        FuzzFailure("a written layout does not read");
    if (!second->GetLayout().Save("second.smt", second->GetLayout().GetViewX(), second->GetLayout().GetViewY()) ||
        ScratchFolder::Contents(kStateMachineLayoutReader, "first.smv") !=
            ScratchFolder::Contents(kStateMachineLayoutReader, "second.smv"))
        FuzzFailure("a layout read and written again changes");
    return layout.GetEntryCount();
}

const FuzzReaderRegistration stateMachineLayoutRegistration(kStateMachineLayoutReader, ReadLayout);
} // namespace
