#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>

// Result files made by the result card tests.
namespace ResultTestFiles {

QString write(const QString &path, const QByteArray &bytes);
// A picture of one colour saved at `path` in the format its extension names.
QString image(const QString &path, const QSize &size, const QColor &color = QColor(40, 120, 200));
// A PDF of one page per size, each page filled with `color`.
QString pdf(const QString &path, const QList<QSizeF> &pages, const QColor &color = QColor(40, 120, 200));
// A mono 16-bit WAV file of silence.
QString wav(const QString &path, double seconds);

} // namespace ResultTestFiles
