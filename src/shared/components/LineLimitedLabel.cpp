#include "shared/components/LineLimitedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextLayout>

LineLimitedLabel::LineLimitedLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(qMax(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void LineLimitedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setAccessibleName(text);
    relayout();
}

QString LineLimitedLabel::limited(const QString &text, const QFont &font, int width, int maxLines)
{
    if (width <= 0 || text.isEmpty())
        return text;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes what is left, elided when it does not fit.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void LineLimitedLabel::relayout()
{
    // A label that no layout or caller has sized yet has no width to break at: its text is
    // shaped once it gets one, not at the default size it was made with.
    const int width = testAttribute(Qt::WA_Resized) ? contentsRect().width() : 0;
    const QString shown = width > 0 ? limited(m_fullText, font(), width, m_maxLines) : m_fullText;
    if (shown != text())
        setText(shown);
    // Line breaks aside, a shortened text shows the whole one as its tooltip.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const bool shortened = shown != m_fullText && QString(shown).remove(space) != QString(m_fullText).remove(space);
    setToolTip(shortened ? m_fullText : QString());
}

#include "moc_LineLimitedLabel.cpp"
