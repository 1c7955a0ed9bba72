#pragma once

#include "script/blocks/Block.h"

class BlockActionObject;

// A virtual block owning a named action object that stays registered in the
// action flag registry under the block's name while the block lives. A copy
// registers an action object of its own.
class Block_Action : public Block
{
public:
    static constexpr std::int32_t kFloatAction = 1;
    static constexpr std::int32_t kVectorAction = 2;

    Block_Action() = default;
    Block_Action(const Block_Action& other);
    Block_Action& operator=(const Block_Action&) = delete;
    ~Block_Action() override;

    // Makes and registers a fresh action object, giving up the old one.
    void Reset() override;
    // Renames the action object with the block.
    void SetName(const char* text) override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Action"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;

    // The action object's value type.
    void SetOption(std::int32_t option) override;
    std::int32_t GetOption() const override;
    // 1 Float or 2 Vector, with a base of that kind; other values are ignored.
    void SetActionType(std::int32_t type) override;

    BlockActionObject* GetActionObject() const { return action_; }

    static bool RegisterScriptType();

private:
    void RegisterActionObject(std::int32_t valueType);
    void ReleaseActionObject();

    BlockActionObject* action_ = nullptr;
};
