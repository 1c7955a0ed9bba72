#pragma once

#include <cstdint>

struct ExpressionResult;

// The compiled formula of one transition in the global parser: its id and
// its last value.
class Expression
{
public:
    Expression() = default;
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    // Null or "" changes nothing, as does a missing global parser; otherwise
    // the id becomes the parser's id of the text (0 when it fails, and the
    // error slot tells why).
    void Compile(const char* text);
    // Evaluates the formula into the value and returns it.
    float Evaluate();
    // Evaluates and reports the error slot's text, or "Empty expression.."
    // while the id is 0.
    void GetResult(ExpressionResult& out);

    std::int32_t GetId() const { return id_; }
    float GetValue() const { return value_; }
    void ClearValue() { value_ = 0.0f; }

private:
    std::int32_t id_ = 0;
    float value_ = 0.0f;
};
