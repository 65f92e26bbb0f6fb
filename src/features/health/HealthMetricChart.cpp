/*
 * Paints trend readings as one or two lines with dots, three grid lines with value labels, and
 * dates under the first and last reading. Each paint derives a Geometry from the points and the
 * current widget size, and lines, dots and labels all take their positions from its x() and y(),
 * so they stay aligned after a resize. The readings must be in time order, since x() measures from
 * the first date to the last.
 */
#include "features/health/HealthMetricChart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/SystemLocale.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

HealthMetricChart::Geometry HealthMetricChart::Geometry::make(const QList<HealthTrendReading> &points,
    bool showsSecondary, double minimumSpan, const QMarginsF &inset, const QSizeF &frame)
{
    Geometry geometry;
    for (const HealthTrendReading &point : points)
        geometry.dates.append(point.measuredAt);
    geometry.inset = inset;
    // At least 1, so a widget smaller than its insets does not give a negative plot size.
    geometry.width = std::max(1.0, frame.width() - inset.left() - inset.right());
    geometry.height = std::max(1.0, frame.height() - inset.top() - inset.bottom());

    QList<double> values;
    for (const HealthTrendReading &point : points) {
        values.append(point.primary);
        // Second values widen the range only when they are shown; hidden ones would flatten the
        // first line.
        if (showsSecondary && point.secondary)
            values.append(*point.secondary);
    }
    const double lo = values.isEmpty() ? 0.0 : *std::min_element(values.cbegin(), values.cend());
    const double hi = values.isEmpty() ? 1.0 : *std::max_element(values.cbegin(), values.cend());
    const double mid = (lo + hi) * 0.5;
    // The minimum span keeps small differences from filling the whole height, and the factor 0.6
    // adds a tenth of the span above and below. Readings of 110 to 130 with a minimum of 40 give a
    // middle of 120, a half of 24 and an axis from 96 to 144.
    const double span = hi - lo > minimumSpan ? hi - lo : minimumSpan;
    const double half = span * 0.6;
    // Only the lower end is cut at zero; the upper end stays, so the readings may then sit off the
    // middle.
    geometry.lower = std::max(0.0, mid - half);
    geometry.upper = mid + half;
    return geometry;
}

double HealthMetricChart::Geometry::x(int index) const
{
    // Spacing follows time, not the index: readings at 0, 6 and 24 hours on a width of 300 land at
    // 0, 75 and 300 from the left inset. A single reading, or several at one instant, goes to the
    // middle, which also avoids dividing by zero.
    if (dates.size() >= 2 && dates.last() > dates.first()) {
        const double total = double(dates.first().msecsTo(dates.last()));
        return inset.left() + double(dates.first().msecsTo(dates.at(index))) / total * width;
    }
    return inset.left() + width * 0.5;
}

double HealthMetricChart::Geometry::y(double value) const
{
    const double range = upper - lower < 0.0001 ? 0.0001 : upper - lower;
    // Widget coordinates grow downwards, so the value is subtracted from the bottom edge. On an
    // axis from 96 to 144 and a height of 100, 132 lies 75 above the bottom.
    return inset.top() + height - (value - lower) / range * height;
}

// Values are matched to dates by index, so the list must not be longer than the dates; an empty
// list gives an empty path.
QPainterPath HealthMetricChart::Geometry::path(const QList<double> &values) const
{
    QPainterPath path;
    for (int i = 0; i < values.size(); ++i) {
        if (i == 0)
            path.moveTo(x(0), y(values.at(0)));
        else
            path.lineTo(x(i), y(values.at(i)));
    }
    return path;
}

HealthMetricChart::HealthMetricChart(QList<HealthTrendReading> points, bool showsSecondary, double minimumSpan,
    QColor primaryColor, QColor secondaryColor, QMarginsF inset, QWidget *parent)
    : QWidget(parent)
    , m_points(std::move(points))
    , m_showsSecondary(showsSecondary)
    , m_minimumSpan(minimumSpan)
    , m_primaryColor(std::move(primaryColor))
    , m_secondaryColor(std::move(secondaryColor))
    , m_inset(inset)
{
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString HealthMetricChart::axisLabel(double value)
{
    if (value >= 100)
        return QString::number(qint64(std::round(value)));
    // One decimal below 10 and none from there on, so 5.64 reads "5.6" and 72.4 reads "72".
    // QString::number() writes a point whatever the locale, hence the replacement.
    QString text = QString::number(value, 'f', value < 10 ? 1 : 0);
    return text.replace(u'.', SystemLocale::decimalSeparator());
}

QString HealthMetricChart::dayLabel(const QDateTime &date)
{
    return DateFormatter::numericMonthDay24HourTime(date, AppLocalization::selectedLocale().bcp47Name());
}

HealthMetricChart::Geometry HealthMetricChart::geometry() const
{
    return Geometry::make(m_points, m_showsSecondary, m_minimumSpan, m_inset, QSizeF(size()));
}

QSize HealthMetricChart::sizeHint() const
{
    return {400, chartHeight};
}

void HealthMetricChart::paintEvent(QPaintEvent *)
{
    const Geometry g = geometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont labelFont = ComponentFont::sized(9);
    painter.setFont(labelFont);
    const QFontMetricsF metrics(labelFont);
    QColor labelColor = AppTheme::mutedInk();
    labelColor.setAlphaF(0.6f);
    QColor gridColor = AppTheme::ink();
    gridColor.setAlphaF(0.07f);
    const auto centredText = [&](const QString &text, QPointF centre) {
        const double textWidth = metrics.horizontalAdvance(text);
        painter.drawText(
            QPointF(centre.x() - textWidth / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2), text);
    };

    for (int i = 0; i < 3; ++i) {
        const double value = g.lower + i * (g.upper - g.lower) * 0.5;
        const double y = g.y(value);
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(g.inset.left(), y), QPointF(g.inset.left() + g.width, y));
        painter.setPen(labelColor);
        // Labels are centred 16 left of the plot, so the left inset has to leave room for them.
        centredText(axisLabel(value), QPointF(g.inset.left() - 16, y));
    }

    QList<double> primary;
    QList<double> secondary;
    for (const HealthTrendReading &point : m_points) {
        primary.append(point.primary);
        // A point without a second value continues the line at its first one.
        secondary.append(point.secondary.value_or(point.primary));
    }
    const auto stroke = [&](const QList<double> &values, const QColor &color) {
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(g.path(values));
    };
    stroke(primary, m_primaryColor);
    // With no second value at all, the filled-in list equals the first one, and its line would
    // cover the first.
    const bool anySecondary = std::any_of(
        m_points.cbegin(), m_points.cend(), [](const HealthTrendReading &p) { return p.secondary.has_value(); });
    if (m_showsSecondary && anySecondary)
        stroke(secondary, m_secondaryColor);

    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_points.size(); ++i) {
        const HealthTrendReading &point = m_points.at(i);
        painter.setBrush(m_primaryColor);
        painter.drawEllipse(QPointF(g.x(i), g.y(point.primary)), 2.25, 2.25);
        // Only measured second values get a dot, which tells them from the points filled in for
        // the line.
        if (m_showsSecondary && point.secondary) {
            painter.setBrush(m_secondaryColor);
            painter.drawEllipse(QPointF(g.x(i), g.y(*point.secondary)), 2.25, 2.25);
        }
    }

    // The dots were drawn without a pen, and text needs one.
    painter.setPen(labelColor);
    const double labelY = g.inset.top() + g.height + 12;
    const auto dayAt = [&](int index) {
        // Keeps the label's centre 42 from both edges so that the end dates are not cut off: at a
        // width of 300 it stays between 42 and 258.
        const double x = std::min(double(width()) - 42, std::max(42.0, g.x(index)));
        centredText(dayLabel(m_points.at(index).measuredAt), QPointF(x, labelY));
    };
    if (!m_points.isEmpty())
        dayAt(0);
    // A lone reading is already labelled by the call above.
    if (m_points.size() >= 2)
        dayAt(int(m_points.size()) - 1);
}

#include "moc_HealthMetricChart.cpp"
