#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "core/services/archive/ArchiveResultSummary.h"
#include "features/conversion/archive/ArchiveViewMode.h"

// The ZIP tool's rules that need no widgets: what hand-overs switch to, how inputs are copied
// and named, and the texts under a result.
namespace ArchiveScreenRules {

// The symbol of a file by its lower-cased extension.
QString fileIcon(const QString &path);

// A file's extension as the platform reads it: none for ".profile" or "README".
QString pathExtension(const QString &fileName);

// Unzip for exactly one path whose extension is "zip" in any letter case, else zip.
ArchiveViewMode handOverMode(const QStringList &paths);

// Copies each path (a file or a whole folder) into a folder of its own inside `folder`, under
// the name the user gave it, and returns the copies in order. Blocking. Throws ProcessingError;
// copies already made by the call are removed again.
QStringList importFiles(const QStringList &paths, const QString &folder);

// Removes copies made by importFiles into `folder`, each with the folder of its own; any
// other path is left alone.
void removeCopies(const QStringList &copies, const QString &folder);

// The size of a regular file, 0 when it cannot be read.
qint64 fileSize(const QString &path);
// The sum of fileSize over `paths`.
qint64 byteCount(const QStringList &paths);
QString fileSizeText(const QString &path);
// A byte count as the screen shows sizes.
QString sizeText(qint64 bytes);

// The percentage an archive saves on its inputs, rounded half away from zero; nothing when
// it saves nothing (or there was nothing to save on).
std::optional<int> reductionPercent(qint64 inputBytes, qint64 archiveBytes);

// The line under a finished zip run.
QString zipDescription(const QString &archivePath, qint64 inputBytes);
// The line under a finished unzip run, with or without what the folder holds.
QString unzipDescription(const QString &folderPath, const std::optional<ArchiveResultSummary> &summary);

} // namespace ArchiveScreenRules
