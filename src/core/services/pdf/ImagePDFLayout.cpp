/*
 * Maps the paper choices to stored names, localized titles and page sizes, and works out where an
 * image lands on a page. Placement first limits the margin, then fits the image into what remains,
 * so both steps agree on the margin used.
 */
#include "core/services/pdf/ImagePDFLayout.h"

#include <algorithm>

#include "core/localization/AppLocalization.h"

const QList<ImagePDFLayout::Paper> &ImagePDFLayout::allPapers()
{
    static const QList<Paper> papers {Paper::original, Paper::a4, Paper::a5};
    return papers;
}

QString ImagePDFLayout::rawValue(Paper paper)
{
    switch (paper) {
    case Paper::original:
        return QStringLiteral("原图尺寸");
    case Paper::a4:
        return QStringLiteral("A4");
    case Paper::a5:
        return QStringLiteral("A5");
    }
    return {};
}

std::optional<ImagePDFLayout::Paper> ImagePDFLayout::paperFromRawValue(const QString &value)
{
    for (Paper paper : allPapers()) {
        // The match is exact, including case: "A4" is found, "a4" is not.
        if (rawValue(paper) == value)
            return paper;
    }
    return std::nullopt;
}

QString ImagePDFLayout::titleKey(Paper paper)
{
    switch (paper) {
    case Paper::original:
        return QStringLiteral("image-to-pdf.paper.original");
    case Paper::a4:
        return QStringLiteral("image-to-pdf.paper.a4");
    case Paper::a5:
        return QStringLiteral("image-to-pdf.paper.a5");
    }
    return {};
}

// The keys are repeated from titleKey, so a renamed key has to change in both switches.
QString ImagePDFLayout::title(Paper paper)
{
    switch (paper) {
    case Paper::original:
        return AppLocalization::string(QStringLiteral("image-to-pdf.paper.original"));
    case Paper::a4:
        return AppLocalization::string(QStringLiteral("image-to-pdf.paper.a4"));
    case Paper::a5:
        return AppLocalization::string(QStringLiteral("image-to-pdf.paper.a5"));
    }
    return {};
}

std::optional<QSizeF> ImagePDFLayout::pageSize(Paper paper)
{
    switch (paper) {
    case Paper::original:
        break;
    case Paper::a4:
        return QSizeF(595, 842);
    case Paper::a5:
        return QSizeF(420, 595);
    }
    return std::nullopt;
}

double ImagePDFLayout::clampedMargin(double margin, const QSizeF &pageSize)
{
    // On A5 the limit is 420 / 2 - 1 = 209 points, which leaves 2 points of width. The outer max
    // keeps it from going negative on pages narrower than 2 points.
    const double largest = std::max(std::min(pageSize.width(), pageSize.height()) / 2 - 1, 0.0);
    // A negative margin, and one that is not a number, count as 0.
    const double wanted = margin > 0 ? margin : 0.0;
    return std::min(wanted, largest);
}

QRectF ImagePDFLayout::placement(const QSizeF &pageSize, double margin, const QSizeF &imageSize)
{
    const double m = clampedMargin(margin, pageSize);
    const QRectF content(m, m, pageSize.width() - 2 * m, pageSize.height() - 2 * m);
    // An empty image has no scale, so it gets an empty rectangle at the centre instead of a
    // division by zero.
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QRectF(content.center(), QSizeF(0, 0));
    // The smaller ratio keeps the whole image inside. On A4 with margin 20 the content is 555 ×
    // 802; an image of 1110 × 802 gets min(0.5, 1) = 0.5 and is drawn 555 × 401 at (20, 220.5).
    const double f = std::min(content.width() / imageSize.width(), content.height() / imageSize.height());
    const QSizeF drawn = imageSize * f;
    return QRectF(content.center().x() - drawn.width() / 2, content.center().y() - drawn.height() / 2, drawn.width(),
        drawn.height());
}
