#pragma once

#include <QString>

#include "core/localization/AppLocalization.h"

// The accessible name of a control that acts on one row of a list: its action, then the row.
inline QString rowActionName(const QString &action, const QString &row)
{
    return AppLocalization::format(QStringLiteral("common.label-value.format"), {action, row});
}
