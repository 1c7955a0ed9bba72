/*
 * Compiles formulas with muParser into numbered entries and evaluates them by number. Compile
 * looks the text up, otherwise has Build parse it, and appends the outcome to the store, whose
 * index is the id. Programs read their variables through addresses inside the parser object, so
 * Evaluate first copies the slot values there and, for formulas that assign, copies them back
 * afterwards. Errors go to the shared error slot and the caller gets 0.
 */
#include "script/ExpressionParser.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionProgram.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>

namespace
{
    namespace Code = ExpressionErrorCode;

    // Null until CreateExpressionParser runs and again after DestroyExpressionParser, so users
    // have to test it.
    ExpressionParser* g_parser = nullptr;

    // The position of a name is its index in variables_, which SetVariable reaches through the
    // enumerator's value, so both orders must agree.
    constexpr const char* kVariableNames[] = {"rnd", "A", "B"};

    std::size_t IndexOf(ExpressionVariable variable)
    {
        return static_cast<std::size_t>(variable);
    }

    // The element's index when the address lies in the array, else count.
    std::size_t ElementIndex(const double* address, const double* array, std::size_t count)
    {
        // std::less orders pointers into unrelated arrays reliably, which the plain operators do
        // not promise.
        const std::less<const double*> before;
        if (before(address, array) || !before(address, array + count))
            return count;
        return static_cast<std::size_t>(address - array);
    }

    std::int32_t CodeOf(mu::EErrorCodes error)
    {
        switch (error)
        {
        case mu::ecUNASSIGNABLE_TOKEN:
            return Code::kUnrecognizedToken;
        case mu::ecUNEXPECTED_OPERATOR:
            return Code::kUnexpectedOperator;
        case mu::ecUNEXPECTED_ARG:
            return Code::kUnexpectedArgument;
        case mu::ecUNEXPECTED_EOF:
            return Code::kUnexpectedEnd;
        case mu::ecUNEXPECTED_ARG_SEP:
            return Code::kUnexpectedSeparator;
        case mu::ecUNEXPECTED_VAL:
            return Code::kUnexpectedValue;
        case mu::ecUNEXPECTED_VAR:
            return Code::kUnexpectedVariable;
        case mu::ecUNEXPECTED_PARENS:
            return Code::kUnexpectedParenthesis;
        case mu::ecMISSING_PARENS:
            return Code::kMissingParenthesis;
        case mu::ecUNEXPECTED_FUN:
            return Code::kUnexpectedFunction;
        case mu::ecTOO_MANY_PARAMS:
            return Code::kTooManyParameters;
        case mu::ecTOO_FEW_PARAMS:
            return Code::kTooFewParameters;
        case mu::ecEMPTY_EXPRESSION:
            return Code::kEmptyExpression;
        case mu::ecNAME_CONFLICT:
            return Code::kNameConflict;
        case mu::ecBUILTIN_OVERLOAD:
            return Code::kBuiltinOverload;
        // The kinds of bad identifier share one code.
        case mu::ecINVALID_NAME:
        case mu::ecINVALID_BINOP_IDENT:
        case mu::ecINVALID_INFIX_IDENT:
        case mu::ecINVALID_POSTFIX_IDENT:
            return Code::kInvalidName;
        case mu::ecOPRT_TYPE_CONFLICT:
            return Code::kNoOverload;
        default:
            return Code::kInternal;
        }
    }

    // A construct that muParser accepts but the language does not have: the
    // operators "&&" and "||", the conditional "?:" and a list of formulas
    // separated by top-level commas.
    struct ForeignConstruct
    {
        // Means something only when code is not kNone.
        std::size_t position = std::string::npos;
        std::int32_t code = Code::kNone;
        const char* token = "";
    };

    // Returns the first such construct in the text. Commas inside parentheses separate arguments,
    // so "max(1,2)" passes, while "1,2" is reported at position 1.
    ForeignConstruct FindForeignConstruct(const std::string& text)
    {
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            // A surplus closing parenthesis does not take the depth below 0, so a later top-level
            // comma is still noticed; the imbalance itself is left to muParser.
            if (c == '(')
                ++depth;
            else if (c == ')')
                depth = std::max(depth - 1, 0);
            else if (c == '&' && next == '&')
                return {i, Code::kUnrecognizedToken, "&&"};
            else if (c == '|' && next == '|')
                return {i, Code::kUnrecognizedToken, "||"};
            else if (c == '?')
                return {i, Code::kUnrecognizedToken, "?"};
            else if (c == ':')
                return {i, Code::kUnrecognizedToken, ":"};
            else if (c == ',' && depth == 0)
                return {i, Code::kUnexpectedSeparator, ","};
        }
        return {};
    }

    // muParser quotes the rest of the text, with the blank appended to it,
    // as the token of some errors.
    std::string TokenOf(const mu::ParserError& error)
    {
        std::string token = error.GetToken();
        while (!token.empty() && token.back() == ' ')
            token.pop_back();
        return token;
    }

    // Compiling evaluates the formula once; what that evaluation assigns is
    // put back, so that compiling changes no variable.
    class SavedValues
    {
    public:
        SavedValues(double* variables, std::size_t variableCount, double* slots, std::size_t slotCount)
            : variables_(variables), slots_(slots)
        {
            // The counts must equal the full array sizes, because the destructor writes back the
            // whole arrays.
            std::copy_n(variables, variableCount, savedVariables_);
            std::copy_n(slots, slotCount, savedSlots_);
        }
        // Runs on leaving the try block in Build, also when an exception leaves it, so a failed
        // compile restores the values too.
        ~SavedValues()
        {
            std::copy(std::begin(savedVariables_), std::end(savedVariables_), variables_);
            std::copy(std::begin(savedSlots_), std::end(savedSlots_), slots_);
        }
        SavedValues(const SavedValues&) = delete;
        SavedValues& operator=(const SavedValues&) = delete;

    private:
        double* variables_;
        double* slots_;
        double savedVariables_[std::size(kVariableNames)];
        double savedSlots_[ExpressionParser::kSlotCount];
    };
}

// These are defined here, where ExpressionProgram is a complete type, as a formula owns its
// program.
ExpressionParser::Formula::Formula() = default;
ExpressionParser::Formula::Formula(Formula&&) noexcept = default;
ExpressionParser::Formula& ExpressionParser::Formula::operator=(Formula&&) noexcept = default;
ExpressionParser::Formula::~Formula() = default;

ExpressionParser::ExpressionParser() : ExpressionParser(ExpressionDialect::Language) {}

ExpressionParser::ExpressionParser(ExpressionDialect dialect) : dialect_(dialect)
{
    // Id 0 is "0" whatever the error slot holds.
    store_.emplace_back();
    ids_.emplace("0", 0);
}

ExpressionParser::~ExpressionParser() = default;

// Equal text yields the same id without a second parse, but the comparison is literal: "A+B" and
// "A + B" get two ids. Failures are not remembered, so the same text is tried again next time.
std::int32_t ExpressionParser::Compile(const char* text)
{
    // A compile that meets an earlier error stops at once and leaves it there.
    if (GetExpressionErrorSlot().code != Code::kNone)
        return 0;
    const std::string source(text ? text : "");
    if (const auto known = ids_.find(source); known != ids_.end())
        return known->second;
    Formula formula;
    if (!Build(source, formula))
        return 0;
    // The size before the append is the new entry's index; as entry 0 is taken, the first formula
    // gets id 1.
    const auto id = static_cast<std::int32_t>(store_.size());
    store_.push_back(std::move(formula));
    ids_.emplace(source, id);
    return id;
}

// Fills the formula and returns true, or records an error and returns false. The scan for foreign
// constructs runs first, but its finding is held back until muParser has had its say, so that the
// earlier of two errors can be chosen.
bool ExpressionParser::Build(const std::string& text, Formula& formula)
{
    const ForeignConstruct foreign = FindForeignConstruct(text);
    auto program = std::make_unique<ExpressionProgram>(dialect_);
    double value = 0.0;
    mu::varmap_type used;
    try
    {
        Bind(*program);
        // The appended blank ends a token at the end of the text.
        program->SetExpr(text + ' ');
        // Has to stand before the first Eval, which may already assign to variables.
        const SavedValues saved(variables_, std::size(variables_), slotReads_, kSlotCount);
        // The first evaluation parses strictly; the list of used variables
        // parses once more, and the last evaluation leaves the compiled form
        // in place.
        program->Eval();
        used = program->GetUsedVar();
        value = program->Eval();
    }
    catch (const mu::ParserError& error)
    {
        // Whichever comes first in the text is reported.
        const int position = error.GetPos();
        // A foreign construct at 2 wins over a parser error at 6; at equal positions, or when the
        // parser gives none, the parser's error is reported.
        if (foreign.code != Code::kNone && position >= 0 && foreign.position < static_cast<std::size_t>(position))
            SetExpressionErrorIfEmpty(foreign.code, foreign.token);
        else
            SetExpressionErrorIfEmpty(CodeOf(error.GetCode()), TokenOf(error).c_str());
        return false;
    }
    catch (const std::exception&)
    {
        SetExpressionErrorIfEmpty(Code::kInternal, "");
        return false;
    }
    // Reached when muParser accepted the text, so the foreign construct is the only error.
    if (foreign.code != Code::kNone)
    {
        SetExpressionErrorIfEmpty(foreign.code, foreign.token);
        return false;
    }

    // The address of a used variable tells what it is: inside slotReads_ it is a slot, inside
    // variables_ one of the named variables. Two names of the same slot index share an address, so
    // a formula using both lists that slot twice.
    for (const auto& entry : used)
    {
        if (const std::size_t slot = ElementIndex(entry.second, slotReads_, kSlotCount); slot < kSlotCount)
            formula.slots.push_back(static_cast<std::uint8_t>(slot));
        else if (const std::size_t own = ElementIndex(entry.second, variables_, std::size(variables_));
                 own < std::size(variables_))
            formula.variables.push_back(static_cast<ExpressionVariable>(own));
    }
    // Without variables the value is kept and the program dropped: "2*3" is stored as 6, and
    // Evaluate returns it without running muParser.
    if (used.empty())
    {
        formula.constantValue = static_cast<float>(value);
        return true;
    }
    // Must be asked before the program is moved away.
    formula.assigns = program->Assigns();
    formula.program = std::move(program);
    return true;
}

// The program keeps these addresses, so the parser has to stay in place while its programs exist.
// A slot name defined later is unknown to programs already built.
void ExpressionParser::Bind(ExpressionProgram& program)
{
    if (dialect_ == ExpressionDialect::Language)
    {
        for (std::size_t i = 0; i < std::size(kVariableNames); ++i)
            program.DefineVar(kVariableNames[i], &variables_[i]);
    }
    for (const auto& [name, index] : slotVariables_)
        program.DefineVar(name, &slotReads_[index]);
}

float ExpressionParser::Evaluate(std::int32_t id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= store_.size())
        return 0.0f;
    const Formula& formula = store_[static_cast<std::size_t>(id)];
    if (!formula.program)
        return formula.constantValue;
    // Only the slots this formula uses are loaded; without a value array they read as 0.
    for (const std::uint8_t slot : formula.slots)
        slotReads_[slot] = slotValues_ ? static_cast<double>(slotValues_[slot]) : 0.0;
    double result = 0.0;
    try
    {
        result = formula.program->Eval();
    }
    catch (const mu::ParserError& error)
    {
        SetExpressionErrorIfEmpty(Code::kInternal, error.GetMsg().c_str());
        // Returns before the copy back, so a failed evaluation leaves the slot values unchanged.
        return 0.0f;
    }
    // Assignments reach only slotReads_ while the program runs; this step carries them to the
    // caller's array.
    if (formula.assigns && slotValues_)
    {
        for (const std::uint8_t slot : formula.slots)
            slotValues_[slot] = static_cast<float>(slotReads_[slot]);
    }
    return static_cast<float>(result);
}

// The value holds for all formulas of this parser until it is set again or a formula assigns to
// it.
void ExpressionParser::SetVariable(ExpressionVariable variable, float value)
{
    variables_[IndexOf(variable)] = static_cast<double>(value);
}

float ExpressionParser::GetVariable(ExpressionVariable variable) const
{
    return static_cast<float>(variables_[IndexOf(variable)]);
}

void ExpressionParser::GetUsedVariables(std::int32_t id, std::vector<std::uint32_t>& slotIndexes,
                                        std::vector<ExpressionVariable>& variables) const
{
    // Cleared first, so an unknown id gives empty lists; constant formulas give empty lists as
    // well.
    slotIndexes.clear();
    variables.clear();
    if (id < 0 || static_cast<std::size_t>(id) >= store_.size())
        return;
    const Formula& formula = store_[static_cast<std::size_t>(id)];
    slotIndexes.assign(formula.slots.begin(), formula.slots.end());
    variables = formula.variables;
}

// An index out of range fails without recording an error, whereas a bad or taken name also fills
// the error slot. Names are unique across all rows, because formulas look them up in one common
// table.
bool ExpressionParser::DefineSlotName(std::uint32_t row, std::uint32_t index, const char* name)
{
    if (row >= kSlotNameRows || index >= kSlotCount)
        return false;
    if (!ExpressionProgram::IsValidName(name))
    {
        SetExpressionErrorIfEmpty(Code::kInvalidName, name);
        return false;
    }
    if (IsDefinedName(name))
    {
        SetExpressionErrorIfEmpty(Code::kNameConflict, name);
        return false;
    }
    slotNames_[row][index] = name;
    slotVariables_.emplace(name, index);
    return true;
}

const char* ExpressionParser::GetSlotName(std::uint32_t row, std::uint32_t index) const
{
    return row < kSlotNameRows && index < kSlotCount ? slotNames_[row][index].c_str() : "";
}

// "rnd", "A" and "B" count as taken in every dialect, even where Bind does not define them.
bool ExpressionParser::IsDefinedName(const std::string& name) const
{
    return ExpressionProgram::IsBuiltInName(name.c_str()) || slotVariables_.count(name) != 0 ||
           std::any_of(std::begin(kVariableNames), std::end(kVariableNames),
                       [&name](const char* variable) { return name == variable; });
}

void CreateExpressionParser()
{
    // A second call keeps the existing parser and with it the ids already handed out.
    if (!g_parser)
        g_parser = new ExpressionParser;
}

ExpressionParser* GetExpressionParser()
{
    return g_parser;
}

void DestroyExpressionParser()
{
    delete g_parser;
    // Callers that test for null, such as Expression, then skip the parser instead of using a
    // deleted one.
    g_parser = nullptr;
}

// The kind is the row of the name table; without a parser the result is false and no error is
// recorded.
bool SetExpressionSlotName(std::uint32_t kind, std::uint32_t index, const char* name)
{
    return g_parser && g_parser->DefineSlotName(kind, index, name);
}
