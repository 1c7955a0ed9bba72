#pragma once

#include <muParserBase.h>

#include <cstdint>

// What a formula may use beyond muParser's built-in two-operand operators
// and parentheses, which every dialect has.
enum class ExpressionDialect : std::uint8_t
{
    // The whole language below.
    Language,
    // Numbers as a C-locale stream reads them (a sign included) and the
    // owner's variables, nothing more.
    Bare,
};

// One formula of the expression language on muParser's engine: the language's
// name and operator characters, the constants _pi and _e, the prefix "-",
// the operators "and", "or" and "xor" below the comparisons, and exactly the
// eight functions sqrt, not, sign, rint, abs, if, min and max. Numbers are
// read in the C locale. Variables are bound by the owner.
class ExpressionProgram : public mu::ParserBase
{
public:
    explicit ExpressionProgram(ExpressionDialect dialect = ExpressionDialect::Language);

    static constexpr const char* kNameChars = "0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Whether a name could be defined: not empty, only name characters, no
    // leading digit.
    static bool IsValidName(const char* name);
    // Whether the language itself defines the name as a constant or function.
    static bool IsBuiltInName(const char* name);
    // Whether the compiled form writes a variable.
    bool Assigns() const;

protected:
    void InitCharSets() override;
    void InitFun() override;
    void InitConst() override;
    void InitOprt() override;
};
