#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ExpressionProgram;
enum class ExpressionDialect : std::uint8_t;

// The parser's own variables.
enum class ExpressionVariable : std::uint8_t
{
    Rnd,
    A,
    B,
};

// Compiles formulas of the expression language into one store and names each
// by its position there, the expression id. Id 0 is always the formula "0",
// and equal texts share one id, so the store grows only with new texts.
// Errors never throw: they go to the expression error slot, and a failed
// compile answers id 0, which is safe to evaluate.
//
// Values are single precision at the interface and double inside: the
// variables and the slot values a formula reads are widened when they are
// set or evaluated, results are narrowed. Besides "rnd", "A" and "B", names
// can stand for elements of a caller's array of 64 slot values.
// Main thread only.
class ExpressionParser
{
public:
    static constexpr std::uint32_t kSlotCount = 64;
    // Two rows of slot names bind into the same slot indexes.
    static constexpr std::uint32_t kSlotNameRows = 2;

    ExpressionParser();
    // A bare parser has no variables of its own ("rnd", "A", "B") and
    // compiles in the bare dialect: only numbers, slot names and the
    // built-in operators.
    explicit ExpressionParser(ExpressionDialect dialect);
    ~ExpressionParser();
    ExpressionParser(const ExpressionParser&) = delete;
    ExpressionParser& operator=(const ExpressionParser&) = delete;

    // The id of the text's formula; 0 when the text does not compile or the
    // error slot already held an error. Null reads as the empty text.
    std::int32_t Compile(const char* text);
    // The formula's value with the current variables and slot values; 0 for
    // an id that is not in the store.
    float Evaluate(std::int32_t id);
    std::uint32_t GetExpressionCount() const { return static_cast<std::uint32_t>(store_.size()); }

    // The caller's array of kSlotCount values, or null; while none is set,
    // slot variables read 0. A formula that assigns to a slot variable
    // writes into the array.
    void SetSlotValues(float* values) { slotValues_ = values; }
    float* GetSlotValues() const { return slotValues_; }

    void SetVariable(ExpressionVariable variable, float value);
    float GetVariable(ExpressionVariable variable) const;

    // The slot indexes and own variables that the formula reads or writes, in
    // no particular order; both lists are emptied first.
    void GetUsedVariables(std::int32_t id, std::vector<std::uint32_t>& slotIndexes,
                          std::vector<ExpressionVariable>& variables) const;

    // Makes the name stand for slot index in the formulas compiled from now
    // on and keeps it in the row. False, with an error in the slot, for an
    // invalid name (code 2) or one that is already defined (code 3); false
    // without an error for a row or index out of range.
    bool DefineSlotName(std::uint32_t row, std::uint32_t index, const char* name);
    // "" when the place holds no name.
    const char* GetSlotName(std::uint32_t row, std::uint32_t index) const;

private:
    struct Formula
    {
        Formula();
        Formula(Formula&&) noexcept;
        Formula& operator=(Formula&&) noexcept;
        ~Formula();

        // Null for a formula that reads no variable: its value never changes.
        std::unique_ptr<ExpressionProgram> program;
        float constantValue = 0.0f;
        bool assigns = false;
        std::vector<std::uint8_t> slots;
        std::vector<ExpressionVariable> variables;
    };

    bool Build(const std::string& text, Formula& formula);
    void Bind(ExpressionProgram& program);
    bool IsDefinedName(const std::string& name) const;

    std::vector<Formula> store_;
    std::unordered_map<std::string, std::int32_t> ids_;
    double variables_[3] = {};
    // What the compiled formulas read; filled from slotValues_ per evaluation.
    double slotReads_[kSlotCount] = {};
    float* slotValues_ = nullptr;
    std::string slotNames_[kSlotNameRows][kSlotCount];
    std::map<std::string, std::uint32_t> slotVariables_;
    ExpressionDialect dialect_;
};

// The global parser of the state machines: made by the engine's start-up,
// deleted with the state machine manager.
// Makes the parser unless one exists.
void CreateExpressionParser();
// Null before CreateExpressionParser and after DestroyExpressionParser.
ExpressionParser* GetExpressionParser();
void DestroyExpressionParser();
// Names a slot variable of the global parser (kind = row); false without a
// global parser or when the parser refuses the name.
bool SetExpressionSlotName(std::uint32_t kind, std::uint32_t index, const char* name);
