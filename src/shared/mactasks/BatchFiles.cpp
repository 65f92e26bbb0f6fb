#include "shared/mactasks/BatchFiles.h"

#include <QDir>
#include <QFileInfo>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"

namespace BatchFiles {

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QString describe(const std::exception_ptr &caught)
{
    try {
        std::rethrow_exception(caught);
    } catch (const CancellationError &) {
        return cancelledMessage;
    } catch (const ProcessingError &error) {
        return error.errorDescription();
    } catch (const std::exception &) {
        // A library's own words are English and for developers: the row says it in the user's language.
        return AppLocalization::string(QStringLiteral("mac-tasks.item-failed"));
    } catch (...) {
        return ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription();
    }
}

bool isCancellation(const std::exception_ptr &caught)
{
    try {
        std::rethrow_exception(caught);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<ProcessingError> failureOf(const std::exception_ptr &caught)
{
    try {
        std::rethrow_exception(caught);
    } catch (const CancellationError &) {
        return std::nullopt;
    } catch (const ProcessingError &error) {
        return error;
    } catch (const std::exception &) {
        return std::nullopt;
    } catch (...) {
        return ProcessingError(ProcessingError::Kind::unableToWrite);
    }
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
