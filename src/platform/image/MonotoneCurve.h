/*
 * Turns five points into a tangent at each, limited so that the curve stays between neighbouring
 * points; evaluation then finds the segment x falls in and blends its two ends, changing no state.
 */
#pragma once

#include <QPointF>

#include <array>
#include <cmath>

// The monotone cubic (Fritsch–Carlson) through five points with increasing x; outside the
// first and last x it takes their y.
class MonotoneCurve final
{
public:
    explicit MonotoneCurve(const std::array<QPointF, 5> &points)
        : m_points(points)
    {
        std::array<double, 4> slopes {};
        for (size_t i = 0; i < 4; ++i) {
            const double dx = points[i + 1].x() - points[i].x();
            // Points that share an x count as flat, which avoids dividing by zero.
            slopes[i] = dx > 0 ? (points[i + 1].y() - points[i].y()) / dx : 0;
        }
        m_tangents[0] = slopes[0];
        m_tangents[4] = slopes[3];
        // At a peak, a dip or beside a flat stretch the tangent is 0, so the curve does not run
        // past the point.
        for (size_t i = 1; i < 4; ++i)
            m_tangents[i] = slopes[i - 1] * slopes[i] <= 0 ? 0 : (slopes[i - 1] + slopes[i]) / 2;
        for (size_t i = 0; i < 4; ++i) {
            if (slopes[i] == 0) {
                m_tangents[i] = m_tangents[i + 1] = 0;
                continue;
            }
            const double a = m_tangents[i] / slopes[i];
            const double b = m_tangents[i + 1] / slopes[i];
            const double h = a * a + b * b;
            // Ratios beyond a circle of radius 3 could overshoot, so both shrink together: slopes
            // 1 then 9 give a = 1, b = 5, h = 26, and tangents of about 0.59 and 2.94.
            if (h > 9) {
                const double t = 3 / std::sqrt(h);
                m_tangents[i] = t * a * slopes[i];
                m_tangents[i + 1] = t * b * slopes[i];
            }
        }
    }

    double operator()(double x) const
    {
        const auto &p = m_points;
        if (x <= p[0].x())
            return p[0].y();
        if (x >= p[4].x())
            return p[4].y();
        size_t i = 0;
        while (i < 3 && x > p[i + 1].x())
            ++i;
        const double h = p[i + 1].x() - p[i].x();
        if (!(h > 0))
            return p[i + 1].y();
        const double t = (x - p[i].x()) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        // Tangents are per unit of x, hence the factor h; t = 0 and t = 1 give exactly the end
        // points' y.
        return (2 * t3 - 3 * t2 + 1) * p[i].y() + (t3 - 2 * t2 + t) * h * m_tangents[i]
            + (-2 * t3 + 3 * t2) * p[i + 1].y() + (t3 - t2) * h * m_tangents[i + 1];
    }

private:
    std::array<QPointF, 5> m_points;
    std::array<double, 5> m_tangents {};
};
