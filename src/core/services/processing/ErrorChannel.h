#pragma once

#include <QObject>

#include <optional>

#include "core/services/processing/ProcessingError.h"

// The one error a tool's state holds for its screen: raised by the state, shown by the screen,
// cleared by either (the screen when its alert is closed). `changed` is told on every raise, also
// of an error equal to the one held, so a run that fails the same way twice is told twice.
class ErrorChannel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<ProcessingError> &error() const { return m_error; }
    void raise(const ProcessingError &error);
    void clear();

Q_SIGNALS:
    void changed();

private:
    std::optional<ProcessingError> m_error;
};
