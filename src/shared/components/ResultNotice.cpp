/*
 * Keeps an optional error and shows its description next to a warning symbol. Setting a notice, a
 * change of the language setting and Qt's own language event all end in render, which derives the
 * text, the accessible name and the visibility from the stored notice together.
 */
#include "shared/components/ResultNotice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SystemColors.h"

ResultNotice::ResultNotice(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("result-card-notice"));
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    row->addWidget(tintedSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 14, SystemColors::orange(), this),
        0, Qt::AlignTop);
    m_text = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), this);
    m_text->setObjectName(QStringLiteral("result-card-notice-text"));
    row->addWidget(m_text, 1);
    // A language switch makes the text again.
    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == AppLocalization::languageSettingKey)
            render();
    });
    // Matches the empty m_notice; render first runs with a notice or a language change.
    setVisible(false);
}

void ResultNotice::setNotice(const std::optional<ProcessingError> &notice)
{
    m_notice = notice;
    render();
}

void ResultNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void ResultNotice::render()
{
    // The description is asked for again on each render instead of being kept, which is what lets
    // a language switch reach a notice already on show.
    const QString text = m_notice ? m_notice->errorDescription() : QString();
    m_text->setText(text);
    setAccessibleName(text);
    setVisible(m_notice.has_value());
}

#include "moc_ResultNotice.cpp"
