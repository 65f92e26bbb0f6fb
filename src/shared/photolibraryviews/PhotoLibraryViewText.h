#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// A label of the photo library views in one size, weight and colour.
inline QLabel *photoLibraryTextLine(
    const QString &text, QWidget *parent, int pointSize, bool semibold, const QColor &colour)
{
    auto *out = new QLabel(text, parent);
    QFont font = out->font();
    font.setPointSize(pointSize);
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    out->setFont(font);
    out->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return out;
}
