#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

#include "shared/photolibrary/PhotoLibraryJson.h"
#include "shared/photolibrary/PhotoLibraryScanProgress.h"
#include "shared/photolibrary/PhotoLibraryScanTask.h"

// Keeps, per kind of scan, how far the last scan got and what it found so far, in one folder:
// "photo-library-scan-progress." plus the task's raw value holds the progress as JSON, the same
// name plus ".result" the result array. Files are replaced whole (written under a temporary name,
// then renamed). Nothing is reported: unreadable stored values read as none and stay until the
// next save or reset, values that cannot be encoded are not stored. No locking of its own; any
// number of stores may exist.
class PhotoLibraryScanProgressStore final
{
public:
    static inline const QString keyPrefix = QStringLiteral("photo-library-scan-progress.");

    explicit PhotoLibraryScanProgressStore(QString folder);

    // The application's own folder of scans, under its data folder.
    static QString standardFolder();

    // Where to continue a scan that would now cover `totalCount` items. A stored progress that
    // no longer fits the library is removed together with its result; nothing is written.
    PhotoLibraryScanProgress progress(PhotoLibraryScanTask task, qint64 totalCount, bool includingNewItems) const;
    void save(const PhotoLibraryScanProgress &progress, PhotoLibraryScanTask task) const;
    // Removes the progress, then the result.
    void reset(PhotoLibraryScanTask task) const;
    // Marks the saved scans as made of the library at `libraryRoot`. When they were made of
    // another library, every kind's progress and result is removed first; scans saved before
    // any library was marked count as this library's.
    void adopt(const QString &libraryRoot) const;

    // The stored result, or nothing when none is stored or one element does not read.
    template <typename Element> std::optional<std::vector<Element>> result(PhotoLibraryScanTask task) const
    {
        const std::optional<QByteArray> bytes = read(resultName(task));
        if (!bytes)
            return std::nullopt;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        if (!document.isArray())
            return std::nullopt;
        return PhotoLibraryJson::elements<Element>(document.array(), Element::fromJson);
    }

    template <typename Element> void saveResult(const std::vector<Element> &values, PhotoLibraryScanTask task) const
    {
        QJsonArray array;
        try {
            for (const Element &value : values)
                array.append(value.toJson());
        } catch (const std::exception &) {
            return;
        }
        write(resultName(task), QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    QString progressName(PhotoLibraryScanTask task) const;
    QString resultName(PhotoLibraryScanTask task) const;
    // The file naming the library the saved scans were made of.
    QString libraryName() const;

private:
    std::optional<QByteArray> read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    void remove(const QString &name) const;

    QString m_folder;
};
