#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

#include "core/models/HealthTrendReading.h"

// A line chart of one health metric over time: the primary series and, when asked, the
// secondary one, with a three-line value grid and the first and last reading's time. Drawn by
// hand; one accessible element.
class HealthMetricChart final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 172;

    // Where values and times land in a frame of a given size.
    struct Geometry
    {
        QList<QDateTime> dates;
        double width = 1;
        double height = 1;
        QMarginsF inset;
        double lower = 0;
        double upper = 1;

        static Geometry make(const QList<HealthTrendReading> &points, bool showsSecondary, double minimumSpan,
            const QMarginsF &inset, const QSizeF &frame);
        double x(int index) const;
        double y(double value) const;
        QPainterPath path(const QList<double> &values) const;
    };

    HealthMetricChart(QList<HealthTrendReading> points, bool showsSecondary, double minimumSpan, QColor primaryColor,
        QColor secondaryColor, QMarginsF inset, QWidget *parent = nullptr);

    // The grid's value labels: whole numbers from 100 up, else the locale's decimal separator
    // with one fraction digit below 10.
    static QString axisLabel(double value);
    // "M/d HH:mm" in the local time zone.
    static QString dayLabel(const QDateTime &date);

    Geometry geometry() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<HealthTrendReading> m_points;
    bool m_showsSecondary;
    double m_minimumSpan;
    QColor m_primaryColor;
    QColor m_secondaryColor;
    QMarginsF m_inset;
};
