/*
 * Turns a picture into candidate boxes and confirmed boxes into painted pixels. Detection decodes
 * the file once, runs text, face and code detectors over it and keeps the text lines that match a
 * set of number patterns. Boxes are stored as fractions of the picture with the origin at the top
 * left, so one box fits both the full picture and a reduced preview. Export filters the confirmed
 * boxes, paints them with the render step the preview also uses, then encodes and writes a JPEG.
 */
#include "features/enhancement/privacyredaction/PrivacyRedactionService.h"

#include <QColorSpace>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/image/ImageEncoder.h"
#include "platform/vision/BarcodeDetector.h"
#include "platform/vision/FaceRectangleDetector.h"
#include "platform/vision/RedactionFilters.h"
#include "platform/vision/TextRecognizer.h"

namespace {

constexpr double mosaicBlock = 14.0;

// A normalized box with its origin at the bottom left, turned top-down.
QRectF topDown(const QRectF &box)
{
    // With y 0.1 and height 0.2 measured from the bottom, the top edge lies at 1 - 0.1 - 0.2 =
    // 0.7.
    return QRectF(box.x(), 1 - box.y() - box.height(), box.width(), box.height());
}

constexpr double blurSigma = 18.0;
constexpr int jpegQuality = 94;

// The smallest rectangle with whole-number edges that holds `rect`.
QRect integral(const QRectF &rect)
{
    // Rounds outward, so a pixel the box touches partly is covered whole: edges 10.2 and 20.1
    // become 10 and 21. QRect counts its bottom-right corner as inside, hence the - 1, which gives
    // pixels 10 to 20 and a width of 11.
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::ceil(rect.right()));
    const int bottom = int(std::ceil(rect.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect targetRect(const QRectF &normalized, QSize size)
{
    return integral(QRectF(normalized.x() * size.width(), normalized.y() * size.height(),
        normalized.width() * size.width(), normalized.height() * size.height()));
}

// The source's pixels under `target`, cut to the image; null when none are.
QImage sourceCrop(const QImage &source, const QRect &target)
{
    if (target.width() <= 0 || target.height() <= 0)
        return {};
    const QRect inside = target.intersected(source.rect());
    return inside.isEmpty() ? QImage() : source.copy(inside);
}

// Blocks of `block` pixels from the target's top-left, each the average of the source area it
// covers; a side shorter than a block is one block.
void drawMosaic(QPainter &painter, const QImage &source, const QRect &target, double block)
{
    const QImage crop = sourceCrop(source, target);
    if (crop.isNull())
        return;
    // A width of 100 with blocks of 14 gives 7.14 and so 8 columns. The tiny subtraction keeps a
    // quotient that rounding left just above a whole number from adding a column.
    const int columns = std::max(1, int(std::ceil(target.width() / block - 1e-9)));
    const int rows = std::max(1, int(std::ceil(target.height() / block - 1e-9)));
    const QImage reduced = RedactionFilters::areaReduced(crop, QSize(columns, rows));
    if (reduced.isNull())
        return;
    // A lone column takes the target's full width, since the block may be wider than the box.
    const double blockWidth = columns == 1 ? target.width() : block;
    const double blockHeight = rows == 1 ? target.height() : block;
    painter.save();
    // The last blocks may reach past the target: the eighth block of 14 ends at 112 in a box 100
    // wide. The clip cuts it off there.
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRectF cell(
                target.x() + column * blockWidth, target.y() + row * blockHeight, blockWidth, blockHeight);
            painter.fillRect(cell, reduced.pixelColor(column, row));
        }
    }
    painter.restore();
}

void drawBlur(QPainter &painter, const QImage &source, const QRect &target, double sigma)
{
    const QImage crop = sourceCrop(source, target);
    if (crop.isNull())
        return;
    const QImage blurred = RedactionFilters::edgeReplicatedBlur(crop, sigma);
    if (blurred.isNull())
        return;
    painter.save();
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, blurred);
    painter.restore();
}

RedactionCandidate detected(const QRectF &rect, RedactionKind kind)
{
    return {QUuid::createUuid(), rect, kind, false};
}

} // namespace

PrivacyRedactionService::PrivacyRedactionService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

const QString &PrivacyRedactionService::sensitiveTextPattern()
{
    // The first two alternatives have no word boundary, so 11 digits starting with 1 also match
    // inside a longer run of digits.
    static const QString pattern
        = QString::fromUtf8(R"re((1\d{10}|\d{17}[0-9Xx]|[\w.+-]+@[\w.-]+|\b\d{16,19}\b|[¥￥$]\s*\d+([.,]\d+)?))re");
    return pattern;
}

bool PrivacyRedactionService::containsSensitiveText(const QString &line)
{
    // With Unicode properties \d also takes digits of other scripts, such as full-width ones; the
    // grouped forms below lack the option and take 0 to 9.
    static const QRegularExpression expression(sensitiveTextPattern(), QRegularExpression::UseUnicodePropertiesOption);
    if (expression.match(line).hasMatch())
        return true;
    // The same numbers as they are printed: in groups split by spaces, dashes or dots, with a
    // leading + and an area code in parentheses.
    static const std::array<QRegularExpression, 3> grouped {
        // A card number of 16 to 19 digits in groups of four, one separator throughout.
        QRegularExpression(QStringLiteral(R"((?<![\d-])\d{4}([ -])\d{4}\1\d{4}\1\d{4}(?:\1\d{1,3})?(?![\d-]))")),
        // A mainland mobile number as 3, 4 and 4 digits.
        QRegularExpression(QStringLiteral(R"((?<![\d-])1\d{2}([ -])\d{4}\1\d{4}(?![\d-]))")),
        // A national number with its area code in parentheses, or as 3, 3 and 4 digits.
        QRegularExpression(QStringLiteral(R"((?<![\d)])\(\d{2,5}\)[ .-]?\d{3,4}[ .-]?\d{4}(?![\d-])|)"
                                          R"((?<![\d.-])\d{3}([.-])\d{3}\1\d{4}(?![\d.-]))")),
    };
    // The back-reference \1 demands the same separator again, so 1234 5678 9012 3456 fits the card
    // form and 1234 5678-9012 3456 does not. The look-arounds keep a match from starting or ending
    // inside a longer run of digits.
    for (const QRegularExpression &form : grouped)
        if (form.match(line).hasMatch())
            return true;
    // An international number: a + and 8 to 15 digits, single separators or an area code in
    // parentheses between them.
    static const QRegularExpression international(QStringLiteral(R"(\+(?:\d|[ .-]\d|[ .-]?\(\d+\))+)"));
    // The expression does not limit the number of digits, so they are counted afterwards: +44 20
    // 7946 0958 has 12 and counts, while +1 234 has 4 and the search goes on to the next match.
    for (auto found = international.globalMatch(line); found.hasNext();) {
        const QString number = found.next().captured();
        const auto digits = std::count_if(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit(); });
        if (digits >= 8 && digits <= 15)
            return true;
    }
    return false;
}

std::vector<RedactionCandidate> PrivacyRedactionService::detectCandidates(const QString &path) const
{
    const QImage image = ImageFileRenderer::normalizedImage(path);
    if (image.isNull())
        throw ProcessingError::unreadableFile(path);

    std::vector<RedactionCandidate> candidates;
    TextRecognizer::LineRequest request;
    request.languages = {QStringLiteral("chi_sim"), QStringLiteral("eng")};
    for (const TextRecognizer::RecognizedLine &line : TextRecognizer::recognizeLines(image, request)) {
        // Text boxes come with their origin at the bottom left and are turned here; face and code
        // boxes are taken as they come.
        if (containsSensitiveText(line.text))
            candidates.push_back(detected(topDown(line.boundingBox), RedactionKind::text));
    }

    // Upsampled once, so faces of about 40 pixels meet the detector's 80-pixel window.
    const QImage doubled = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Boxes are fractions of the picture, so those found in the doubled copy fit the original
    // without being halved.
    const auto faces = FaceRectangleDetector::detect(doubled);
    // A missing value ends the whole detection with an error; an empty list just adds no faces.
    if (!faces)
        throw ProcessingError::unreadableFile(path);
    for (const QRectF &face : *faces)
        candidates.push_back(detected(face, RedactionKind::face));

    for (const QRectF &code : BarcodeDetector::detect(image))
        candidates.push_back(detected(code, RedactionKind::qrCode));
    return candidates;
}

// Paints whatever it is given without looking at isConfirmed, so callers must filter first.
QImage PrivacyRedactionService::render(
    const QImage &image, const std::vector<RedactionCandidate> &candidates, RedactionStyle style, double pixelScale)
{
    if (image.isNull())
        return {};
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage output = source.copy();
    QPainter painter(&output);
    for (const RedactionCandidate &candidate : candidates) {
        const QRect target = targetRect(candidate.rect, source.size());
        if (target.width() <= 0 || target.height() <= 0)
            continue;
        switch (style) {
        case RedactionStyle::mosaic:
            // The lower limit keeps a block at least one pixel wide in a small preview: at scale
            // 0.25 blocks are 3.5 pixels, at 0.05 they would be 0.7 and become 1.
            drawMosaic(painter, source, target, std::max(1.0, mosaicBlock * pixelScale));
            break;
        case RedactionStyle::blur:
            drawBlur(painter, source, target, std::max(0.5, blurSigma * pixelScale));
            break;
        case RedactionStyle::blackBar:
            painter.fillRect(target, Qt::black);
            break;
        }
    }
    // The painter must let go of the image before it is returned.
    painter.end();
    return output;
}

QString PrivacyRedactionService::exportRedacted(
    const QString &path, const std::vector<RedactionCandidate> &candidates, RedactionStyle style) const
{
    // The selection is checked before the file is decoded, so an empty one fails without that
    // work.
    std::vector<RedactionCandidate> confirmed;
    for (const RedactionCandidate &candidate : candidates) {
        if (candidate.isConfirmed)
            confirmed.push_back(candidate);
    }
    if (confirmed.empty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    const QImage image = ImageFileRenderer::normalizedImage(path);
    // Drops the alpha channel, which JPEG cannot store.
    QImage rendered = render(image, confirmed, style).convertToFormat(QImage::Format_RGB32);
    // The JPEG carries no colour profile, so its pixels must be sRGB.
    const QColorSpace colorSpace = rendered.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb))
        rendered.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QByteArray bytes = ImageEncoder::jpeg(rendered, {jpegQuality, true, false});
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);

    const QString stem = QStringLiteral("redacted").replace(QLatin1Char('/'), QLatin1Char('-'));
    // A new UUID each time keeps repeated exports from overwriting one another.
    const QString output = m_exporter.directoryPath() + QLatin1Char('/') + stem + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    try {
        OutputFile::create(output, bytes);
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return output;
}
