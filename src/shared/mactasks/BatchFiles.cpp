/*
 * Decides which paths a batch takes in and how a file's failure is classified. Paths are compared
 * by their cleaned text, so a file reached through a link counts as another one.
 */
#include "shared/mactasks/BatchFiles.h"

#include <QDir>
#include <QFileInfo>

#include "core/services/processing/ProcessingError.h"

namespace BatchFiles {

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

bool isCancellation(const std::exception_ptr &caught)
{
    try {
        // Throwing again is how the stored exception's type is found; `caught` must hold one, as
        // rethrowing an empty pointer is undefined.
        std::rethrow_exception(caught);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
        return false;
    }
}

ProcessingError itemFailure()
{
    return ProcessingError::genericFailure(QStringLiteral("mac-tasks.item-failed"));
}

QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(path);
}

QStringList filteredURLs(const QStringList &candidates, const QStringList &queued, const QSet<QString> &extensions)
{
    QSet<QString> excluded;
    for (const QString &path : queued)
        excluded.insert(standardizedPath(path));
    QSet<QString> seen;
    QStringList accepted;
    for (const QString &candidate : candidates) {
        const QString standardized = standardizedPath(candidate);
        // suffix() is what follows the last dot, so "scan.v2.PNG" is looked up as "png"; entries
        // with a leading dot would not match.
        if (!extensions.contains(QFileInfo(candidate).suffix().toLower()))
            continue;
        // Files only: a folder named like an image is no input.
        if (!QFileInfo(standardized).isFile() || excluded.contains(standardized) || seen.contains(standardized))
            continue;
        seen.insert(standardized);
        accepted.append(candidate);
    }
    return accepted;
}

} // namespace BatchFiles
