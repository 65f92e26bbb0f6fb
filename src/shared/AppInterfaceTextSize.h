#pragma once

#include <QList>
#include <QString>

#include <optional>

// The user's interface text size, stored under "app.interface.text.size".
enum class AppInterfaceTextSize {
    compact,
    standard,
    large,
    extraLarge,
};

namespace AppInterfaceTextSizes {

inline const QString settingKey = QStringLiteral("app.interface.text.size");

const QList<AppInterfaceTextSize> &allCases();
QString rawValue(AppInterfaceTextSize size);
std::optional<AppInterfaceTextSize> fromRawValue(const QString &rawValue);
QString titleKey(AppInterfaceTextSize size);
QString title(AppInterfaceTextSize size);

// The size a stored value stands for: anything unrecognized is `standard`.
AppInterfaceTextSize effective(const QString &storedValue);
// One step larger or smaller from a stored value (unrecognized: `large` and `compact`).
AppInterfaceTextSize larger(const QString &storedValue);
AppInterfaceTextSize smaller(const QString &storedValue);

// Factor applied to the platform's default font: 1 at `standard`, growing with the size.
double fontScale(AppInterfaceTextSize size);

// The stored value ("standard" when absent).
QString storedValue();

} // namespace AppInterfaceTextSizes
