#include "features/conversion/batchrename/BatchRenameScreenRules.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

#include "core/localization/AppLocalization.h"

namespace BatchRenameScreenRules {

qint64 startNumber(const QString &text)
{
    qsizetype digitsFrom = 0;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        digitsFrom = 1;
    if (text.size() <= digitsFrom)
        return 0;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i).unicode() < '0' || text.at(i).unicode() > '9')
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

int shownRows(int fileCount, bool expanded)
{
    return expanded ? fileCount : std::min(fileCount, collapsedRows);
}

int remainingCount(int fileCount, bool expanded)
{
    return !expanded && fileCount > collapsedRows ? fileCount - collapsedRows : 0;
}

QStringList sortedByName(const QStringList &paths, bool ascending)
{
    // The C locale's collator compares code units and ignores the numeric mode.
    QLocale locale = AppLocalization::selectedLocale();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
        const int order = collator.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName());
        return ascending ? order < 0 : order > 0;
    });
    return sorted;
}

} // namespace BatchRenameScreenRules
