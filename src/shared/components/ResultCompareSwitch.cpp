/*
 * Builds a switch from two checkable buttons in an exclusive group, so one of them is checked at
 * any time. A click and setShowsOriginal() take the same path: the group changes the checked
 * button, the original segment's toggled signal updates m_showsOriginal, and showsOriginalChanged
 * goes out.
 */
#include "shared/components/ResultCompareSwitch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

// One segment: the selected one is a white raised pill on the grey track.
class Segment final : public QToolButton
{
public:
    Segment(const QString &text, QWidget *parent)
        : QToolButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setCheckable(true);
        // Exclusivity is left to the button group of the switch.
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFont(ComponentFont::subheadline(QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(28);
    }

protected:
    // Draws the whole segment without calling the base class, so the style's own button frame does
    // not appear. An unchecked segment has no background and lets the track show through.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF pill = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isChecked()) {
            painter.setPen(QPen(QColor(0, 0, 0, 18), 0.5));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(pill, 6, 6);
        }
        painter.setPen(isChecked() ? AppTheme::ink() : AppTheme::mutedInk());
        // The text is cut 8 pixels short of the full width, which leaves about 4 on either side.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8));
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
            painter.drawRoundedRect(pill, 6, 6);
        }
    }
};

} // namespace

ResultCompareSwitch::ResultCompareSwitch(bool showsOriginal, QWidget *parent)
    : QWidget(parent)
    , m_showsOriginal(showsOriginal)
    , m_effect(new Segment(AppLocalization::string(QStringLiteral("result.effect")), this))
    , m_original(new Segment(AppLocalization::string(QStringLiteral("result.original")), this))
{
    setObjectName(QStringLiteral("result-compare"));
    setAccessibleName(AppLocalization::string(QStringLiteral("result.compare")));
    m_effect->setObjectName(QStringLiteral("result-compare-effect"));
    m_original->setObjectName(QStringLiteral("result-compare-original"));
    setAutoFillBackground(true);
    QPalette track = palette();
    // The alpha of 0x1f is 31 of 255, about 12 percent, so the track tints what lies behind it.
    track.setColor(QPalette::Window, QColor(0x76, 0x76, 0x80, 0x1f));
    setPalette(track);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_effect);
    layout->addWidget(m_original);
    auto *group = new QButtonGroup(this);
    // In an exclusive group a click on the checked segment cannot uncheck it, so the switch never
    // ends up with no choice.
    group->setExclusive(true);
    group->addButton(m_effect);
    group->addButton(m_original);
    (showsOriginal ? m_original : m_effect)->setChecked(true);
    // Connected after the initial check, so construction emits nothing. Listening to one segment
    // is enough, because the original is toggled in both directions of a change; listening to both
    // would report it twice. The field is set before the signal, so a slot calling showsOriginal()
    // gets the new value.
    connect(m_original, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked != m_showsOriginal) {
            m_showsOriginal = checked;
            Q_EMIT showsOriginalChanged(checked);
        }
    });
}

// Checking a segment that is already checked does nothing, so setting the current value emits no
// signal. A real change emits it just as a click does.
void ResultCompareSwitch::setShowsOriginal(bool showsOriginal)
{
    (showsOriginal ? m_original : m_effect)->setChecked(true);
}

#include "moc_ResultCompareSwitch.cpp"
