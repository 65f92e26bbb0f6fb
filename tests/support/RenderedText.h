#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Pages of known text for recognition tests and benchmarks. Needs a QGuiApplication.
namespace RenderedText {

// Latin and Chinese sample lines, chosen by `seed` (the same seed gives the same lines).
QStringList latinLines(quint32 seed, int count);
QStringList chineseLines(quint32 seed, int count);

// `lines` in black on a white page of `size`, one under the other, in `family` at `pixelSize`.
QImage page(const QStringList &lines, const QString &family, int pixelSize, const QSize &size = QSize(1400, 1000));

inline const QString latinFamily = QStringLiteral("DejaVu Sans");
inline const QString chineseFamily = QStringLiteral("Noto Sans CJK SC");

// Edit distance between the two texts over code points, divided by the length of `expected`,
// after every run of white space in both is made one space (between two CJK characters none).
double characterErrorRate(const QString &expected, const QString &actual);

} // namespace RenderedText
