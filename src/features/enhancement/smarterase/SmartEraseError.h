#pragma once

#include <QString>

#include <exception>

#include "core/services/processing/ProcessingError.h"

// Failures of smart erase, each with a fixed text.
class SmartEraseError final : public std::exception
{
public:
    enum class Kind { emptyMask, invalidMask, modelUnavailable };

    explicit SmartEraseError(Kind kind)
        : m_kind(kind)
    { }

    static SmartEraseError emptyMask() { return SmartEraseError(Kind::emptyMask); }
    static SmartEraseError invalidMask() { return SmartEraseError(Kind::invalidMask); }
    static SmartEraseError modelUnavailable() { return SmartEraseError(Kind::modelUnavailable); }

    Kind kind() const { return m_kind; }
    // The text shown to the user, in the application language.
    QString errorDescription() const;
    // The same text as a screen's error, looked up when it is shown.
    ProcessingError toProcessingError() const;
    const char *what() const noexcept override;

    bool operator==(const SmartEraseError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};
