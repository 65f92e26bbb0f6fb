#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QVBoxLayout;
class QWidget;

// The widgets the health log's cards share.
namespace HealthCardParts {

QString colorName(const QColor &color);
QColor rgb(double red, double green, double blue, double alpha = 1.0);
// The small title above a field.
QLabel *caption(const QString &text, QWidget *parent);
// An empty word-wrapped plain-text label, filled later.
QLabel *plainLabel(QWidget *parent, qreal points, const QColor &color, QFont::Weight weight = QFont::Normal);
// Makes `card` a card: white, corner radius 18, 16 points of padding; answers its layout.
QVBoxLayout *cardLayout(QWidget *card, const QString &name, int spacing);
// A segmented picker: one checkable button per title, ids in order.
QButtonGroup *segmentedPicker(const QString &name, const QStringList &titles, QWidget *picker);
// The hint shown where a card has nothing to show.
QLabel *emptyHint(const QString &text, QWidget *parent);
// Checks the button `id` of `group` unless it is checked already.
void check(QButtonGroup *group, int id);

} // namespace HealthCardParts
