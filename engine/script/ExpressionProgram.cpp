/*
 * Sets up muParser for one of two dialects and supplies the callbacks it calls during evaluation.
 * The constructor chooses a number reader, then registers character sets and, for the full
 * language, functions, constants and operators. The callbacks take and return plain doubles and
 * keep no state, so a result depends only on the arguments. The static name checks need no
 * instance, while Assigns inspects the bytecode of a parsed formula.
 */
#include "script/ExpressionProgram.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace
{
    // Letters belong here because "and", "or" and "xor" are words; the prefix set below leaves
    // them out.
    constexpr const char* kOperatorChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-*^/?<>=#!$%&|~'_";
    constexpr const char* kPrefixChars = "/+-*^?<>=#!$%&|~'_";
    // The single-precision values of the constants.
    constexpr double kPi = static_cast<double>(3.1415927f);
    constexpr double kE = static_cast<double>(2.7182817f);

    // Keep in step with InitFun and InitConst: IsBuiltInName knows only what is listed here.
    constexpr const char* kBuiltInNames[] = {"_pi", "_e", "sqrt", "not", "sign", "rint", "abs", "if", "min", "max"};

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    const char* SkipDigits(const char* text)
    {
        while (IsDigit(*text))
            ++text;
        return text;
    }

    // Digits with an optional fraction and exponent, or a fraction alone;
    // never a sign, which is the prefix operator's.
    int ReadNumber(const char* text, int* position, double* value)
    {
        if (!IsDigit(text[0]) && !(text[0] == '.' && IsDigit(text[1])))
            return 0;
        const char* end = SkipDigits(text);
        if (*end == '.')
            end = SkipDigits(end + 1);
        // An exponent counts only when a digit follows: "2e+3" reads as 2000, but "2e" reads as 2
        // and leaves the "e" unread.
        if (*end == 'e' || *end == 'E')
        {
            const char* exponent = end + 1;
            if (*exponent == '+' || *exponent == '-')
                ++exponent;
            if (IsDigit(*exponent))
                end = SkipDigits(exponent);
        }
        // Overflowing numbers are refused rather than read as infinity.
        const std::from_chars_result read = std::from_chars(text, end, *value, std::chars_format::general);
        // On failure neither the position nor the value has moved, so muParser can go on to try
        // the text as something else.
        if (read.ec != std::errc() || read.ptr == text)
            return 0;
        *position += static_cast<int>(read.ptr - text);
        return 1;
    }

    // One number as standard stream extraction in the C locale reads it.
    int ReadStreamNumber(const char* text, int* position, double* value)
    {
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        double read = 0.0;
        if (!(stream >> read))
            return 0;
        // After reaching the end of the text, tellg answers -1, so the whole length counts as
        // consumed. For "12*3" extraction stops at the "*" and tellg gives 2.
        const std::streamoff consumed =
            stream.eof() ? static_cast<std::streamoff>(std::strlen(text)) : static_cast<std::streamoff>(stream.tellg());
        *value = read;
        *position += static_cast<int>(consumed);
        return 1;
    }

    double Not(double x)
    {
        // Drops the fraction first, so not(0.5) is 1, although "if" and "and" take 0.5 as true.
        return std::trunc(x) == 0.0 ? 1.0 : 0.0;
    }

    double Sign(double x)
    {
        return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
    }

    double Rint(double x)
    {
        // Halves go up: rint(2.5) is 3 and rint(-2.5) is -2.
        return std::floor(x + 0.5);
    }

    double Abs(double x)
    {
        return std::fabs(x);
    }

    double Sqrt(double x)
    {
        return std::sqrt(x);
    }

    double If(double condition, double whenTrue, double whenFalse)
    {
        // muParser has computed both branch values before the call, so an assignment in the branch
        // not chosen still happens.
        return condition == 0.0 ? whenFalse : whenTrue;
    }

    // muParser refuses a call without arguments before calling these.
    double Min(const double* values, int count)
    {
        return *std::min_element(values, values + count);
    }

    double Max(const double* values, int count)
    {
        return *std::max_element(values, values + count);
    }

    double Negate(double x)
    {
        return -x;
    }

    double And(double a, double b)
    {
        return a != 0.0 && b != 0.0 ? 1.0 : 0.0;
    }

    double Or(double a, double b)
    {
        return a != 0.0 || b != 0.0 ? 1.0 : 0.0;
    }

    double Xor(double a, double b)
    {
        // Compares truth, not value: 2 xor 3 is 0 because both are nonzero.
        return (a != 0.0) != (b != 0.0) ? 1.0 : 0.0;
    }
}

ExpressionProgram::ExpressionProgram(ExpressionDialect dialect)
{
    if (dialect == ExpressionDialect::Bare)
    {
        AddValIdent(ReadStreamNumber);
        InitCharSets();
        return;
    }
    AddValIdent(ReadNumber);
    // The character sets come before any definition, because muParser checks each new name against
    // them.
    InitCharSets();
    InitFun();
    InitConst();
    InitOprt();
}

bool ExpressionProgram::IsValidName(const char* name)
{
    if (!name || !*name || IsDigit(*name))
        return false;
    // The run of allowed characters must reach the end of the name.
    return std::strspn(name, kNameChars) == std::strlen(name);
}

bool ExpressionProgram::IsBuiltInName(const char* name)
{
    return name && std::any_of(std::begin(kBuiltInNames), std::end(kBuiltInNames),
                               [name](const char* builtIn) { return std::strcmp(name, builtIn) == 0; });
}

bool ExpressionProgram::Assigns() const
{
    // muParser creates the bytecode when it parses, not when the text is set, so ask only after
    // the formula has been parsed.
    const mu::ParserByteCode& code = GetByteCode();
    const mu::SToken* tokens = code.GetBase();
    for (std::size_t i = 0; tokens && i < code.GetSize(); ++i)
    {
        if (tokens[i].Cmd == mu::cmASSIGN)
            return true;
    }
    return false;
}

void ExpressionProgram::InitCharSets()
{
    DefineNameChars(kNameChars);
    DefineOprtChars(kOperatorChars);
    DefineInfixOprtChars(kPrefixChars);
}

void ExpressionProgram::InitFun()
{
    DefineFun("sqrt", Sqrt);
    DefineFun("not", Not);
    DefineFun("sign", Sign);
    DefineFun("rint", Rint);
    DefineFun("abs", Abs);
    DefineFun("if", If);
    DefineFun("min", Min);
    DefineFun("max", Max);
}

void ExpressionProgram::InitConst()
{
    DefineConst("_pi", kPi);
    DefineConst("_e", kE);
}

void ExpressionProgram::InitOprt()
{
    DefineInfixOprt("-", Negate);
    // All three share one priority and group from the left: "1 or 0 and 0" is (1 or 0) and 0,
    // which gives 0. The last argument lets muParser fold constant operands.
    DefineOprt("and", And, mu::prLOGIC, mu::oaLEFT, true);
    DefineOprt("or", Or, mu::prLOGIC, mu::oaLEFT, true);
    DefineOprt("xor", Xor, mu::prLOGIC, mu::oaLEFT, true);
}
