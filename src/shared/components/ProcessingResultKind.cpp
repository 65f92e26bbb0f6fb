/*
 * Sorts result files into kinds by the extension of their path and gives each kind its tile
 * symbol. Neither function opens the file, so a path that does not exist is sorted just the same.
 */
#include "shared/components/ProcessingResultKind.h"

#include <QFileInfo>

namespace ProcessingResultKinds {

ProcessingResultKind of(const QString &path)
{
    // suffix() is the part after the last dot: "Photo.JPEG" gives "jpeg" and is an image, while
    // "scans.pdf.zip" gives "zip" and is other.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return ProcessingResultKind::other;
    static const QStringList images {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("gif")};
    static const QStringList videos {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    static const QStringList audio {QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav")};
    if (images.contains(extension))
        return ProcessingResultKind::image;
    if (extension == QLatin1String("pdf"))
        return ProcessingResultKind::pdf;
    if (videos.contains(extension))
        return ProcessingResultKind::video;
    if (audio.contains(extension))
        return ProcessingResultKind::audio;
    return ProcessingResultKind::other;
}

QString tileSymbol(ProcessingResultKind kind)
{
    switch (kind) {
    case ProcessingResultKind::image:
        return QStringLiteral("photo");
    case ProcessingResultKind::pdf:
        return QStringLiteral("doc.richtext");
    case ProcessingResultKind::video:
        return QStringLiteral("video");
    case ProcessingResultKind::audio:
        return QStringLiteral("waveform");
    // Leaves the switch for the plain document symbol below, which also serves as the result for a
    // value outside the enumeration.
    case ProcessingResultKind::other:
        break;
    }
    return QStringLiteral("doc");
}

} // namespace ProcessingResultKinds
