/*
 * Lists the language choices and declares their conversions to and from stored codes.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

// The fifteen interface language choices, in menu order.
enum class AppLanguage {
    // Values count up from 0 and index the rows in AppLanguage.cpp, so change both lists together.
    system,
    simplifiedChinese,
    traditionalChinese,
    english,
    japanese,
    korean,
    german,
    french,
    spanish,
    brazilianPortuguese,
    italian,
    russian,
    indonesian,
    vietnamese,
    turkish,
};

namespace AppLanguages {

const QList<AppLanguage> &allCases();
QString rawValue(AppLanguage language);
std::optional<AppLanguage> fromRawValue(const QString &rawValue);
QString nativeDisplayName(AppLanguage language);

} // namespace AppLanguages
