#pragma once

#include <QColor>
#include <QStringList>

#include <functional>

class QHBoxLayout;
class QObject;
class QWidget;

// A row of exclusive segments in `tint`, named "<name>-<index>", with `checked` chosen;
// `chosen` gets the index of a segment that becomes checked.
QHBoxLayout *tintedSegments(const QStringList &titles, int checked, const QString &name, const QColor &tint,
    QObject *context, QWidget *parent, std::function<void(int)> chosen);
