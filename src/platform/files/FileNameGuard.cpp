#include "platform/files/FileNameGuard.h"

#include <algorithm>

#include "platform/files/FileNameBytes.h"

namespace FileNameGuard {

bool hasHiddenCharacter(const QString &name)
{
    const auto scalars = name.toUcs4();
    return std::any_of(scalars.cbegin(), scalars.cend(), [](char32_t scalar) {
        const auto category = QChar::category(scalar);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
}

bool isAcceptable(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name.toUtf8().size() > FileNameBytes::maximum)
        return false;
    return !hasHiddenCharacter(name);
}

} // namespace FileNameGuard
