#pragma once

#include <QWidget>

#include <optional>

#include "core/services/files/MediaImportFeedback.h"

class QLabel;

// The inline warning shown when only part of the chosen media could be imported. It stays
// hidden when everything arrived, when nothing arrived and when nothing was chosen.
class MediaImportFeedbackBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit MediaImportFeedbackBanner(
        const std::optional<MediaImportFeedback> &feedback = std::nullopt, QWidget *parent = nullptr);

    // The banner's text for `feedback`; nothing when the banner stays hidden.
    static std::optional<QString> message(const MediaImportFeedback &feedback);

    void setFeedback(const std::optional<MediaImportFeedback> &feedback);
    // The text shown; empty while hidden.
    QString text() const;

    bool hasMessage() const { return m_hasMessage; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyVisibility();

    QLabel *m_icon;
    QLabel *m_label;
    bool m_hasMessage = false;
};
