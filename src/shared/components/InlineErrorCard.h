#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"

class QLabel;

// A screen's error shown in its column rather than as an alert: a surface card of `tint` with a
// warning sign and the error's text in red, or, without a tint, the red text alone. Hidden while
// there is no error. The text is plain and is the card's accessible name; like any label the
// card takes no focus. Its text label is named `<objectName>-text`.
class InlineErrorCard final : public QWidget
{
    Q_OBJECT

public:
    InlineErrorCard(const QString &objectName, QWidget *parent, std::optional<QColor> tint = std::nullopt);

    // Shows `error`, or hides the card for none.
    void setError(const std::optional<ProcessingError> &error);

    const std::optional<ProcessingError> &error() const { return m_error; }
    QLabel *textLabel() const { return m_text; }

private:
    std::optional<ProcessingError> m_error;
    QLabel *m_text = nullptr;
};
