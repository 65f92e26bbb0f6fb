#pragma once

#include "core/localization/AppLocalization.h"

#include <QString>

// The text a screen shows for a key of the tables, in the language of the test run.
inline QString text(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

// A literal of the test as a QString (test files are UTF-8).
inline QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
