#pragma once

#include <utility>
#include <variant>

// What a background job ended with: its value, the error it failed with, or a cancellation.
template <typename Value, typename Error> class BackgroundOutcome final
{
public:
    static BackgroundOutcome succeeded(Value value)
    {
        return BackgroundOutcome(State(std::in_place_index<0>, std::move(value)));
    }
    static BackgroundOutcome failed(Error error)
    {
        return BackgroundOutcome(State(std::in_place_index<1>, std::move(error)));
    }
    static BackgroundOutcome cancelled() { return BackgroundOutcome(State(std::in_place_index<2>)); }

    bool hasValue() const { return m_state.index() == 0; }
    bool isError() const { return m_state.index() == 1; }
    bool isCancelled() const { return m_state.index() == 2; }

    // Only when hasValue().
    const Value &value() const { return std::get<0>(m_state); }
    Value &value() { return std::get<0>(m_state); }
    // Only when isError().
    const Error &error() const { return std::get<1>(m_state); }
    // The value, or `fallback` after an error or a cancellation.
    Value valueOr(Value fallback) const { return hasValue() ? value() : std::move(fallback); }

private:
    struct Cancelled
    {
    };
    using State = std::variant<Value, Error, Cancelled>;

    explicit BackgroundOutcome(State state)
        : m_state(std::move(state))
    { }

    State m_state;
};
