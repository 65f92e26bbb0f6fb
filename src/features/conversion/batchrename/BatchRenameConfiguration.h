#pragma once

#include <QDateTime>
#include <QString>

#include "core/localization/AppLocalization.h"
#include "features/conversion/batchrename/BatchRenameMode.h"

// The thirteen settings of a batch; the defaults are the screen's starting values.
struct BatchRenameConfiguration
{
    BatchRenameMode mode = BatchRenameMode::sequence;
    QString prefix = AppLocalization::string(QStringLiteral("batch-rename.prefix.default"));
    bool includeDate = true;
    qint64 startAt = 1;
    qint64 digits = 4; // used clamped to 1...8
    QString prefixText;
    QString suffixText;
    bool includeDateInOriginal = false;
    QString findText;
    QString replaceText;
    bool useRegex = false;
    bool inPlace = false;
    QDateTime date = QDateTime::currentDateTime();

    bool operator==(const BatchRenameConfiguration &) const = default;
};
