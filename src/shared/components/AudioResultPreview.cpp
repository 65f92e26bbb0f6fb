/*
 * Shows a waveform symbol beside one line of text on a rounded panel. The constructor builds the
 * row with an empty label and asks the shared ResultFileStore for the file's facts; the callback
 * then fills in the text, so the widget can be on screen before its summary is there.
 */
#include "shared/components/AudioResultPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/ResultFileStore.h"

AudioResultPreview::AudioResultPreview(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("audio-result-preview"));
    // With a Fixed height policy the panel takes the height of its size hint and stretches only
    // sideways.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(SystemSymbols::tinted(QStringLiteral("waveform"), 18, AppTheme::ink(), devicePixelRatioF()));
    m_text->setObjectName(QStringLiteral("audio-result-summary"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(ComponentFont::subheadline());
    // Reserves a line of text while the label is still empty, so the row does not depend on the
    // text for its height.
    m_text->setMinimumHeight(QFontMetrics(m_text->font()).height());
    layout->addWidget(icon);
    layout->addWidget(m_text, 1);
    ResultFileStore::shared().facts(path, this, [this](const ResultFileFacts &facts) {
        const QString summary = ProcessingResultTexts::audioSummary(facts.audioDuration);
        // The same string becomes the visible text and the accessible name, so what is spoken
        // matches what is shown. Both stay empty until this callback runs.
        m_text->setText(summary);
        setAccessibleName(summary);
    });
}

QString AudioResultPreview::summaryText() const
{
    return m_text->text();
}

void AudioResultPreview::paintEvent(QPaintEvent *)
{
    // A plain QWidget has no panel of its own; this draws it beneath the child labels, which paint
    // after their parent.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The card is white: the panel takes the canvas colour to stand out from it.
    painter.setBrush(AppTheme::canvas());
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

#include "moc_AudioResultPreview.cpp"
