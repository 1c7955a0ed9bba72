#pragma once

#include "script/blocks/Block.h"

// A virtual block that writes one fact of the system, the application or
// the current frame into its base, once per frame. Choosing a fact makes a
// base of the fact's value kind; a base of another kind receives nothing.
class Block_EngineInfo : public Block
{
public:
    static constexpr std::int32_t kEnvironment = 0;
    static constexpr std::int32_t kPlatform = 1;
    static constexpr std::int32_t kEnvFunctionCount = 19;
    static constexpr std::int32_t kOsFunctionCount = 1;

    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "EngineInfo"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_infoType = option; }
    std::int32_t GetOption() const override { return m_infoType; }

    void SetCategory(std::int32_t category) override { m_infoType = category; }
    // Stores the choice; a listed function also gets a base of its kind.
    void SetEnvFunction(std::int32_t function) override;
    std::int32_t GetEnvFunction() const { return m_envFunction; }
    // "" outside the table.
    static const char* EnvFunctionName(std::int32_t function);
    void SetOsFunction(std::int32_t function) override;
    std::int32_t GetOsFunction() const { return m_osFunction; }
    static const char* OsFunctionName(std::int32_t function);

    static bool RegisterScriptType();

private:
    void WriteEnvironmentFact();
    void WritePlatformFact();

    std::int32_t m_infoType = -1;
    std::int32_t m_envFunction = -1;
    std::int32_t m_osFunction = -1;
};
