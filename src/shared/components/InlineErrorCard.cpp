/*
 * Builds one of two layouts at construction and keeps the label of either in m_text, so setError
 * works the same way for both. From then on setError is the one place that changes the error, the
 * text, the accessible name and the visibility, which keeps the four in step.
 */
#include "shared/components/InlineErrorCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToolSurfaceCard.h"

InlineErrorCard::InlineErrorCard(const QString &objectName, QWidget *parent, std::optional<QColor> tint)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!tint) {
        m_text = plainTextLabel(QString(), ComponentFont::sized(13), SystemColors::red(), this);
        outer->addWidget(m_text);
    } else {
        auto *card = new ToolSurfaceCard(*tint, this);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(tintedSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 16, SystemColors::red(), card),
            0, Qt::AlignVCenter);
        m_text = plainTextLabel(QString(), ComponentFont::sized(12), SystemColors::red(), card);
        row->addWidget(m_text, 1);
        card->contentLayout()->addLayout(row);
        outer->addWidget(card);
    }
    m_text->setObjectName(objectName + QStringLiteral("-text"));
    // No error is held yet, so the widget starts hidden until setError gets one.
    setVisible(false);
}

void InlineErrorCard::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    // Clearing the error also empties the text and the accessible name, so no old message stays
    // behind.
    const QString text = error ? error->errorDescription() : QString();
    m_text->setText(text);
    setAccessibleName(text);
    setVisible(error.has_value());
}

#include "moc_InlineErrorCard.cpp"
