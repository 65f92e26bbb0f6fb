/*
 * Remembers one folder in the settings as a small JSON object with its path, device and inode.
 * Loading looks the path up again and compares the two identities: a path that is gone yields
 * nothing, while a changed identity causes the bookmark to be saved anew.
 */
#include "core/services/files/AuthorizedFolderBookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include "platform/settings/Settings.h"

namespace AuthorizedFolderBookmark {

namespace {

struct BookmarkData
{
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};

// stat follows symbolic links, so for a link the identity is the target's while the path stays the
// link's own. The path is made absolute so that it does not depend on the current folder later.
std::optional<BookmarkData> bookmarkOf(const QString &folder)
{
    struct stat info
    {
    };
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return std::nullopt;
    return BookmarkData {
        QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

std::optional<QString> loadSavedBookmark()
{
    const QByteArray data = Settings::standard().value(bookmarkDefaultsKey).toByteArray();
    if (data.isEmpty())
        return std::nullopt;
    // Malformed JSON gives an empty object and so an empty path, which bookmarkOf turns into
    // nothing.
    const QJsonObject stored = QJsonDocument::fromJson(data).object();
    const QString path = stored.value(QStringLiteral("path")).toString();
    const std::optional<BookmarkData> now = bookmarkOf(path);
    if (!now)
        return std::nullopt;
    // The numbers are kept as strings because a JSON number passes through a double, which is
    // exact only up to 2^53. A missing field reads as an empty string and so counts as stale.
    const bool stale = QString::number(now->device) != stored.value(QStringLiteral("device")).toString()
        || QString::number(now->inode) != stored.value(QStringLiteral("inode")).toString();
    if (stale)
        saveBookmark(now->path);
    return now->path;
}

bool saveBookmark(const QString &folder)
{
    const std::optional<BookmarkData> bookmark = bookmarkOf(folder);
    if (!bookmark)
        return false;
    const QJsonObject data {{QStringLiteral("path"), bookmark->path},
        {QStringLiteral("device"), QString::number(bookmark->device)},
        {QStringLiteral("inode"), QString::number(bookmark->inode)}};
    Settings::standard().setValue(bookmarkDefaultsKey, QJsonDocument(data).toJson(QJsonDocument::Compact));
    Settings::standard().setValue(bookmarkPathKey, bookmark->path);
    return true;
}

void clearSavedBookmark()
{
    Settings::standard().remove(bookmarkDefaultsKey);
    Settings::standard().remove(bookmarkPathKey);
}

} // namespace AuthorizedFolderBookmark
