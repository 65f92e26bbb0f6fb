/*
 * Turns the outcome of an import into a tinted line with an icon, or into a hidden widget. The
 * text is worked out first and remembered together with a flag, and visibility then follows from
 * that flag and from whether there is a parent. Because a banner may get its message before its
 * parent, the visibility rule runs again on every change of parent.
 */
#include "shared/components/MediaImportFeedbackBanner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

MediaImportFeedbackBanner::MediaImportFeedbackBanner(
    const std::optional<MediaImportFeedback> &feedback, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("media-import-feedback"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    const QFont font = ComponentFont::footnote(QFont::Medium);
    // The icon is as tall as one line of the label's font, so with top alignment it sits beside
    // the first line when the text wraps.
    const int glyph = QFontMetrics(font).height();
    m_icon->setPixmap(SystemSymbols::tinted(
        QStringLiteral("exclamationmark.circle"), glyph, AppTheme::mutedInk(), devicePixelRatioF()));
    m_icon->setFixedSize(glyph, glyph);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(font);
    QPalette muted = m_label->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_label->setPalette(muted);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_label, 1);
    setFeedback(feedback);
}

std::optional<QString> MediaImportFeedbackBanner::message(const MediaImportFeedback &feedback)
{
    // With nothing imported there is no partial result to report, so whatever text the feedback
    // carries is not used.
    if (feedback.importedCount == 0)
        return std::nullopt;
    return feedback.message();
}

void MediaImportFeedbackBanner::setFeedback(const std::optional<MediaImportFeedback> &feedback)
{
    // Missing feedback and feedback without a message end the same way: empty text, empty
    // accessible name, hidden banner.
    const std::optional<QString> shown = feedback ? message(*feedback) : std::nullopt;
    m_label->setText(shown.value_or(QString()));
    setAccessibleName(shown.value_or(QString()));
    // Must be set before applyVisibility, which reads it.
    m_hasMessage = shown.has_value();
    applyVisibility();
}

QString MediaImportFeedbackBanner::text() const
{
    // Goes by the flag and not by isVisible(), so the text can be read while the banner still
    // waits for a parent.
    return m_hasMessage ? m_label->text() : QString();
}

void MediaImportFeedbackBanner::applyVisibility()
{
    // Showing a banner without a parent would open it as a window of its own: it waits for one.
    if (parentWidget() || !m_hasMessage)
        setVisible(m_hasMessage);
}

bool MediaImportFeedbackBanner::event(QEvent *event)
{
    // The base class handles the event first. Changing a widget's parent hides it, so a banner
    // with a message has to be shown again afterwards.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        applyVisibility();
    return handled;
}

void MediaImportFeedbackBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    orange.setAlphaF(0.1f);
    painter.setBrush(orange);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);
}

#include "moc_MediaImportFeedbackBanner.cpp"
