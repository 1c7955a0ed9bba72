#pragma once

#include "game/logic/LogicManager.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A condition test and an action runner that record what they were asked.
// Condition type 0 always holds; any other holds when truth says so for its
// param_int[0]. Actions 1 to 3 activate, deactivate and remove the node they
// name and action 29 asks for a merge, as the mission's own actions do.
struct LogicRecorder
{
    void InstallInto(LogicManager& manager)
    {
        manager.SetConditionTest([this](LogicManager&, const LogicCommand& condition) {
            if (condition.type == 0)
                return true;
            evaluated.push_back(condition.param_int[0]);
            return truth[condition.param_int[0]];
        });
        manager.SetActionRunner([this](LogicManager& target, const LogicCommand& action) {
            ran.emplace_back(action.type, action.param_int[0]);
            switch (action.type)
            {
            case 1:
                target.ActivateNode(action.param_int[0]);
                break;
            case 2:
                target.DeactivateNode(action.param_int[0]);
                break;
            case 3:
                target.RemoveNode(action.param_int[0]);
                break;
            case 29:
                target.mergeLogicNumber = action.param_int[0];
                break;
            default:
                break;
            }
        });
    }

    static LogicCommand Condition(std::int32_t key)
    {
        LogicCommand condition;
        condition.type = 100;
        condition.param_int[0] = key;
        return condition;
    }
    static LogicCommand Action(std::int32_t type, std::int32_t param0, float delay = 0.0f)
    {
        LogicCommand action;
        action.type = type;
        action.param_int[0] = param0;
        action.time = delay;
        return action;
    }
    // Appends a node to the graph; the caller rebuilds the lists.
    static LogicNode* AddNode(LogicGraph& graph, std::int32_t id, std::int32_t state,
                              std::vector<LogicCommand> conditions, std::vector<LogicCommand> actions,
                              std::int32_t doNotDelete = 0)
    {
        auto node = std::make_unique<LogicNode>(0.0f, 0.0f);
        node->ID = id;
        node->state = state;
        node->conditions = std::move(conditions);
        node->actions = std::move(actions);
        node->doNotDelete = doNotDelete;
        graph.nodes.push_back(std::move(node));
        return graph.nodes.back().get();
    }

    std::map<std::int32_t, bool> truth;
    std::vector<std::int32_t> evaluated;
    std::vector<std::pair<std::int32_t, std::int32_t>> ran;
};
