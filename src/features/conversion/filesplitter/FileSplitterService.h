#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/services/files/FileExportService.h"
#include "platform/threading/CancellationToken.h"

// Splits a file into numbered parts with a checksummed manifest, and rebuilds a file from its
// parts after checking every part and the whole against the manifest. Both stream in chunks of
// `bufferSize` bytes, check `cancel` between chunks, and leave no output when they fail: each
// builds its folder under a hidden name in the export folder and gives it its final name
// ("split-<UUID>", "merged-<UUID>") only once everything checked out. Errors are
// ProcessingError, FileOperationError, HealthJsonError (the manifest's decoder) or
// CancellationError.
class FileSplitterService final
{
public:
    // fraction done, part number (1-based), number of parts.
    using Progress = std::function<void(double fraction, qint64 part, qint64 parts)>;

    static constexpr qint64 maximumParts = 10'000;

    FileSplitterService(FileExportService exporter, qint64 bufferSize, CancellationToken cancel = {});

    // The part files in order, then the manifest.
    QStringList splitFile(const QString &path, qint64 partSizeBytes, const Progress &onProgress = {}) const;
    // The rebuilt file, named as the manifest says, inside a new "merged-" folder.
    QString mergeParts(const QStringList &paths, const Progress &onProgress = {}) const;

    // Removes the hidden folders that killed runs left in `exportFolder`, never one whose run
    // still goes on (in this process or another) nor anything through a link; each run does it
    // first. A folder named before runs marked theirs goes a day after its last change. Returns
    // how many went.
    static int removeStaleFolders(const QString &exportFolder);

private:
    FileExportService m_exporter;
    qint64 m_bufferSize;
    CancellationToken m_cancel;
};
