/*
 * Turns two comma-joined settings into lists of tool identifiers and back. The list rules sit in
 * functions that take and return plain values, while the stored variants read a setting, apply a
 * rule and write the result. Because reading filters the list, identifiers of unavailable tools
 * vanish from the setting at the next write.
 */
#include "features/home/HomeToolLists.h"

#include "features/home/ToolCatalog.h"
#include "platform/settings/Settings.h"

namespace {

// The stored text; an INI file edited by hand yields a list for "a,b", read back as the same text.
QString storedRaw(const QString &key)
{
    const QVariant value = Settings::standard().value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

const QStringList &HomeToolLists::defaultPins()
{
    static const QStringList pins {QStringLiteral("mac-junk-cleaner"), QStringLiteral("mac-app-uninstaller"),
        QStringLiteral("pdf-compress"), QStringLiteral("scan-ocr"), QStringLiteral("image-compress"),
        QStringLiteral("local-transfer")};
    return pins;
}

QStringList HomeToolLists::parse(const QString &raw)
{
    QStringList ids;
    for (const QString &piece : raw.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Nothing is trimmed: identifiers compare exactly. A repeated one shows once.
        if (!ids.contains(piece) && ToolCatalog::availableTool(piece))
            ids.append(piece);
    }
    return ids;
}

QStringList HomeToolLists::pinned(const QString &raw)
{
    // The defaults also step in when text is stored but none of its pieces name an available tool.
    const QStringList ids = parse(raw);
    if (!ids.isEmpty())
        return ids;
    QStringList defaults;
    for (const QString &id : defaultPins()) {
        if (ToolCatalog::availableTool(id))
            defaults.append(id);
    }
    return defaults;
}

QString HomeToolLists::join(const QStringList &ids)
{
    return ids.join(QLatin1Char(','));
}

QStringList HomeToolLists::recentAfterOpening(const QStringList &recent, const QString &id)
{
    QStringList ids = recent;
    // Removing before prepending avoids duplicates: opening d in a,b,c,d,e,f gives d,a,b,c,e,f,
    // while opening g drops f.
    ids.removeAll(id);
    ids.prepend(id);
    return ids.mid(0, recentLimit);
}

QStringList HomeToolLists::pinnedAfterToggling(const QStringList &pinned, const QString &id)
{
    QStringList ids = pinned;
    if (ids.contains(id)) {
        // The last pin stays, since an empty list would read back as the defaults.
        if (ids.size() > 1)
            ids.removeOne(id);
    } else {
        ids.append(id);
    }
    return ids;
}

QStringList HomeToolLists::pinnedToolIDs()
{
    return pinned(storedRaw(pinnedSettingKey));
}

QStringList HomeToolLists::recentToolIDs()
{
    return parse(storedRaw(recentSettingKey));
}

void HomeToolLists::recordOpened(const QString &id)
{
    Settings::standard().setValue(recentSettingKey, join(recentAfterOpening(recentToolIDs(), id)));
}

void HomeToolLists::togglePin(const QString &id)
{
    // Toggling while the defaults apply writes them out: unpinning one of six stores the other
    // five.
    Settings::standard().setValue(pinnedSettingKey, join(pinnedAfterToggling(pinnedToolIDs(), id)));
}

void HomeToolLists::restoreDefaultPins()
{
    Settings::standard().setValue(pinnedSettingKey, QString());
}
