#pragma once

#include <QColor>
#include <QString>

// The background a cut-out is laid over: a colour, a two-colour gradient from the top-left to the
// bottom-right corner, or a picture that covers the canvas, centred.
struct BackgroundReplacement
{
    enum class Kind { solid, gradient, image };

    Kind kind = Kind::solid;
    QColor color {Qt::white};
    QColor endColor {Qt::white};
    QString imagePath;

    static BackgroundReplacement solid(const QColor &color) { return {Kind::solid, color, color, {}}; }
    static BackgroundReplacement gradient(const QColor &start, const QColor &end)
    {
        return {Kind::gradient, start, end, {}};
    }
    static BackgroundReplacement image(const QString &path) { return {Kind::image, Qt::white, Qt::white, path}; }

    bool operator==(const BackgroundReplacement &) const = default;
};
