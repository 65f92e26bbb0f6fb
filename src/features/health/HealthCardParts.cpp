/*
 * Builds styled labels, card layouts and pickers that the health cards put together. Colours pass
 * through colorName() into style sheet text, so their alpha survives, and the label helpers share
 * one font and plain-text path. The functions keep no state; the widgets, layouts and groups they
 * create belong to the parent handed in.
 */
#include "features/health/HealthCardParts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

namespace HealthCardParts {

QString colorName(const QColor &color)
{
    // The alpha byte comes first: rgb(0.88, 0.42, 0.08, 0.18) gives a name starting with #2e, as
    // 0.18 of 255 rounds to 46. The default name() format would drop it and draw the colour
    // opaque.
    return color.name(QColor::HexArgb);
}

QColor rgb(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return lineLabel(text, 12, QFont::DemiBold, AppTheme::mutedInk(), parent);
}

QLabel *plainLabel(QWidget *parent, qreal points, const QColor &color, QFont::Weight weight)
{
    return plainTextLabel(QString(), ComponentFont::sized(points, weight), color, parent);
}

QVBoxLayout *cardLayout(QWidget *card, const QString &name, int spacing)
{
    card->setObjectName(name);
    // A QWidget subclass does not paint a style sheet background without this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    // The name goes into the selector unescaped, so it must hold no dots. The #name selector keeps
    // the rule off the card's children.
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 18px; }").arg(name, colorName(AppTheme::card())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    return layout;
}

QButtonGroup *segmentedPicker(const QString &name, const QStringList &titles, QWidget *picker)
{
    picker->setObjectName(name);
    picker->setAttribute(Qt::WA_StyledBackground);
    const QColor ink = AppTheme::ink();
    // Dots in a name would read as class selectors.
    const QString selector = QString(name).replace(u'.', QStringLiteral("\\."));
    picker->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 9px; }"
                       "#%1 QPushButton { border: none; border-radius: 7px; padding: 6px 10px; color: %3; }"
                       "#%1 QPushButton:checked { background: white; font-weight: 600; }"
                       "#%1 QPushButton:disabled { color: %4; }")
            .arg(selector, AppTheme::rgba(ink, 18), ink.name(), AppTheme::rgba(ink, 90)));
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    // The group is exclusive by default, so checking one segment unchecks the last. Each id is the
    // title's index, which callers cast to an enum.
    auto *group = new QButtonGroup(picker);
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new QPushButton(titles.at(i), picker);
        segment->setObjectName(name + QStringLiteral("-") + QString::number(i));
        segment->setAccessibleName(titles.at(i));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment, i);
        row->addWidget(segment, 1);
    }
    return group;
}

QLabel *emptyHint(const QString &text, QWidget *parent)
{
    auto *hint = new QLabel(text, parent);
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFont(ComponentFont::sized(12.5));
    hint->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 18px 8px; }")
                            .arg(colorName(AppTheme::canvas()), colorName(AppTheme::mutedInk())));
    return hint;
}

void check(QButtonGroup *group, int id)
{
    // An id without a button is ignored.
    if (QAbstractButton *button = group->button(id); button && !button->isChecked())
        button->setChecked(true);
}

} // namespace HealthCardParts
