#pragma once

#include <QString>
#include <QStringList>

// The home screen's pinned and recent tool lists, kept in two settings as
// identifiers joined by ",". Reading keeps, in order and once each, the pieces
// that name an available tool; an empty pinned list stands for the default pins.
class HomeToolLists final
{
public:
    static inline const QString pinnedSettingKey = QStringLiteral("mac.home.pinnedTools.v1");
    static inline const QString recentSettingKey = QStringLiteral("mac.home.recentTools.v1");
    static constexpr int recentLimit = 6;

    static const QStringList &defaultPins();

    static QStringList parse(const QString &raw);
    static QStringList pinned(const QString &raw);
    static QString join(const QStringList &ids);
    // `id` moved to the front, at most `recentLimit` entries.
    static QStringList recentAfterOpening(const QStringList &recent, const QString &id);
    // `id` appended, or removed unless it is the last pin.
    static QStringList pinnedAfterToggling(const QStringList &pinned, const QString &id);

    // The lists as stored in the standard settings.
    static QStringList pinnedToolIDs();
    static QStringList recentToolIDs();
    static void recordOpened(const QString &id);
    static void togglePin(const QString &id);
    static void restoreDefaultPins();
};
