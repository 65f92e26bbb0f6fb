/*
 * Makes one checkable button per title, collects them in an exclusive group and an evenly
 * stretched row, then passes the group and the callback to onSegmentChosen.
 */
#include "shared/components/TintedSegments.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "shared/AppTheme.h"
#include "shared/components/SegmentedChoice.h"

QHBoxLayout *tintedSegments(const QStringList &titles, int checked, const QString &name, const QColor &tint,
    QObject *context, QWidget *parent, std::function<void(int)> chosen)
{
    // The row has no parent yet, so the caller must place it in a layout or widget; the group and
    // the buttons are given `parent`.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *group = new QButtonGroup(parent);
    group->setExclusive(true);
    for (int index = 0; index < titles.size(); ++index) {
        auto *segment = new QPushButton(titles[index], parent);
        segment->setCheckable(true);
        // A value that is no index of `titles`, such as -1, leaves every segment unchecked.
        segment->setChecked(index == checked);
        segment->setObjectName(QStringLiteral("%1-%2").arg(name).arg(index));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 10px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(tint, 120), AppTheme::rgba(tint, 20), tint.name()));
        // The id is the segment's index; without one, QButtonGroup would assign negative ids.
        group->addButton(segment, index);
        row->addWidget(segment, 1);
    }
    onSegmentChosen(group, context, std::move(chosen));
    return row;
}
