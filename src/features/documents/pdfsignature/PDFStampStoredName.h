#pragma once

#include <QLocale>
#include <QString>

#include <optional>

#include "core/localization/AppLocalization.h"

// The stored names of the stamp options are their Simplified Chinese texts, read from that table.
namespace PDFStampStoredName {

inline QString of(const QString &key)
{
    static const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return AppLocalization::string(key, chinese);
}

// The case of `cases` whose stored name is `raw`.
template <typename Cases, typename Raw>
auto caseOf(const Cases &cases, const QString &raw, Raw rawValue) -> std::optional<typename Cases::value_type>
{
    for (const auto value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace PDFStampStoredName
