#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/privacyredaction/RedactionCandidate.h"
#include "features/enhancement/privacyredaction/RedactionStyle.h"

// Finds private areas of a screenshot (text lines holding personal numbers, faces, codes),
// paints redactions over areas and writes the redacted image as a new JPEG. Never changes its
// input. Immutable; every operation is synchronous and callable from any thread.
class PrivacyRedactionService final
{
public:
    explicit PrivacyRedactionService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // The pattern of the unbroken forms a text line may contain to be redacted: mobile,
    // identity, e-mail, bank card and money amounts, with Unicode's \w, \d and \b.
    static const QString &sensitiveTextPattern();
    // Whether the line holds one of those, or a card or phone number as it is printed: in
    // groups, with a leading + or an area code in parentheses.
    static bool containsSensitiveText(const QString &line);

    // The detected areas of the image file at `path`, all unconfirmed: text lines, then faces,
    // then codes. Throws ProcessingError(unreadableFile) for an unreadable image, and
    // TextRecognitionError when text recognition cannot run.
    std::vector<RedactionCandidate> detectCandidates(const QString &path) const;

    // `image` with every candidate painted in `style`, later ones over earlier ones, each made
    // from the unredacted pixels. `pixelScale` scales the mosaic blocks (14 pixels) and the
    // blur (σ 18 pixels) for a reduced copy of the image.
    static QImage render(const QImage &image, const std::vector<RedactionCandidate> &candidates, RedactionStyle style,
        double pixelScale = 1.0);

    // Paints the confirmed candidates over the upright image at `path` and writes
    // "redacted-<UUID>.jpg" into the export folder; returns its path. Throws ProcessingError:
    // noInput without a confirmed candidate, unreadableFile, unableToWrite.
    QString exportRedacted(
        const QString &path, const std::vector<RedactionCandidate> &candidates, RedactionStyle style) const;

private:
    FileExportService m_exporter;
};
