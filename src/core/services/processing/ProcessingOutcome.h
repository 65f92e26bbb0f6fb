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

// The error to show for an outcome without a value: its own, or for a cancellation the one an
// unknown failure gets; none when it has a value.
template <typename Value> std::optional<ProcessingError> processingFailure(const ProcessingOutcome<Value> &outcome)
{
    if (outcome.hasValue())
        return std::nullopt;
    return outcome.isError() ? outcome.error() : ProcessingError::from(nullptr);
}

// Runs `work` for a job whose other failures show their own text: a ProcessingError or a
// cancellation passes as it is, any other std::exception becomes invalidOperation with its text.
template <typename Work> auto withOwnErrorText(Work &&work) -> decltype(std::forward<Work>(work)())
{
    try {
        return std::forward<Work>(work)();
    } catch (const ProcessingError &) {
        throw;
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &error) {
        throw ProcessingError::invalidOperation(QString::fromUtf8(error.what()));
    }
}
