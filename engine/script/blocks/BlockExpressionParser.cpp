/*
 * Counts the holds on one shared parser, builds it when it is first asked for and frees it with
 * the last hold.
 */
#include "script/blocks/BlockExpressionParser.h"

#include "script/ExpressionParser.h"
#include "script/ExpressionProgram.h"

#include <memory>
#include <string>

namespace
{
    std::unique_ptr<ExpressionParser> g_blockExpressionParser;
    int g_blockExpressionParserHolds = 0;
}

BlockExpressionParserHold::BlockExpressionParserHold()
{
    ++g_blockExpressionParserHolds;
}

// Delegates to the default constructor so that a copy is counted too; its destructor lowers the
// count like any other.
BlockExpressionParserHold::BlockExpressionParserHold(const BlockExpressionParserHold&) : BlockExpressionParserHold()
{
}

BlockExpressionParserHold::~BlockExpressionParserHold()
{
    if (--g_blockExpressionParserHolds == 0)
        g_blockExpressionParser.reset();
}

ExpressionParser& BlockExpressionParserHold::Parser() const
{
    // Also true after the last hold went and a new one was taken, so the names are defined again
    // for the new parser.
    if (!g_blockExpressionParser)
    {
        g_blockExpressionParser = std::make_unique<ExpressionParser>(ExpressionDialect::Bare);
        for (int slot = 0; slot < kNamedSlotCount; ++slot)
        {
            // Slot 0 becomes "a" and slot 25 "z".
            const std::string name(1, static_cast<char>('a' + slot));
            g_blockExpressionParser->DefineSlotName(0, static_cast<std::uint32_t>(slot), name.c_str());
        }
    }
    return *g_blockExpressionParser;
}
