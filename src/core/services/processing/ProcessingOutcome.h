#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "platform/threading/BackgroundOutcome.h"
#include "platform/threading/CancellationToken.h"

// What a tool's background job ended with: its value, its ProcessingError, or a cancellation.
template <typename Value> using ProcessingOutcome = BackgroundOutcome<Value, ProcessingError>;

// The error to show for an outcome without a value: its own, or for a cancellation the tool's
// `generic` failure; none when it has a value.
template <typename Value>
std::optional<ProcessingError> processingFailure(
    const ProcessingOutcome<Value> &outcome, const ProcessingError &generic = ProcessingError::genericFailure())
{
    if (outcome.hasValue())
        return std::nullopt;
    return outcome.isError() ? outcome.error() : generic;
}
