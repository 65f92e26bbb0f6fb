/*
 * Turns sizes, counts and durations into text for display. Sentences come from localized format
 * strings looked up by key, and byte counts in the summaries go through fileSize(), so they are
 * written alike.
 */
#include "shared/components/ProcessingResultTexts.h"

#include <QFileInfo>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"

namespace ProcessingResultTexts {

QString fileSize(qint64 byteCount)
{
    return ByteCountFormatter::string(byteCount, AppLocalization::selectedLocale());
}

QString imageSummary(const ImageResultSummary &summary)
{
    return AppLocalization::format(QStringLiteral("result.image-summary.format"),
        {summary.pixelWidth, summary.pixelHeight, fileSize(summary.byteCount)});
}

QString pageCount(int count)
{
    return AppLocalization::format(QStringLiteral("result.page-count.format"), {count});
}

QString audioSummary(const std::optional<double> &seconds)
{
    // An absent duration and a NaN or infinite one both give the unknown text, so the outer format
    // receives ready text in either case.
    const QString duration = seconds && std::isfinite(*seconds)
        ? AppLocalization::format(QStringLiteral("result.audio-duration.format"), {*seconds})
        : AppLocalization::string(QStringLiteral("result.audio-duration-unknown"));
    return AppLocalization::format(QStringLiteral("result.audio-summary.format"), {duration});
}

QString fileSummary(const QString &path, qint64 byteCount)
{
    return QFileInfo(path).fileName() + QStringLiteral(" · ") + fileSize(byteCount);
}

QString quickLookEntry(int index, int count, const QString &fileName)
{
    // The index counts from zero: index 1 of 3 gives "2 / 3". The file name is filled in last, so
    // a "%1" inside it stays as it is.
    return QStringLiteral("%1 / %2 · %3").arg(index + 1).arg(count).arg(fileName);
}

} // namespace ProcessingResultTexts
