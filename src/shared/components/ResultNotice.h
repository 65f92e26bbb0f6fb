#pragma once

#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"

class QLabel;

// A word beside a run's result that stands (such as a history that could not record it): a
// warning sign and the text in the secondary ink, word-wrapped, hidden while there is none.
// Named "result-card-notice", its text label "result-card-notice-text"; the text is its
// accessible name and is made from the notice when set and again after a language switch.
class ResultNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit ResultNotice(QWidget *parent = nullptr);

    // Shows `notice`, or hides the notice for none.
    void setNotice(const std::optional<ProcessingError> &notice);

    const std::optional<ProcessingError> &notice() const { return m_notice; }
    QLabel *textLabel() const { return m_text; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    std::optional<ProcessingError> m_notice;
    QLabel *m_text = nullptr;
};
