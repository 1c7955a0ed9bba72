#pragma once

class ExpressionParser;

// A hold on the bare parser that the Expression blocks share, with the slot
// names "a" to "z" for slots 0 to 25. The parser is made on first use and
// lives while any hold does, so the ids a block compiled stay valid while
// the block lives. Main thread only.
class BlockExpressionParserHold
{
public:
    static constexpr int kNamedSlotCount = 26;

    BlockExpressionParserHold();
    BlockExpressionParserHold(const BlockExpressionParserHold&);
    BlockExpressionParserHold& operator=(const BlockExpressionParserHold&) = delete;
    ~BlockExpressionParserHold();

    ExpressionParser& Parser() const;
};
