/*
 * Copies picked PDFs into scratch folders, removes them again and draws their pages to fit a box.
 * Failures come back as values: no copy, a copy carrying its open error, or a null image.
 */
#include "shared/pdf/PDFWorkingCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

#include "core/services/pdf/PDFService.h"
#include "platform/files/FileOperations.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPageRenderer.h"

namespace PDFWorkingCopies {

std::optional<PDFWorkingCopy> copyIn(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    if (!info.isFile() || folder.isEmpty())
        return std::nullopt;
    // A fresh folder for each copy lets two picked files share a name without clashing.
    const QString own = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(own))
        return std::nullopt;
    const QString copy = own + QLatin1Char('/') + info.fileName();
    if (!QFile::copy(path, copy)) {
        discard(PDFWorkingCopy {copy, info.fileName(), -1, std::nullopt});
        return std::nullopt;
    }
    PDFWorkingCopy made;
    made.path = copy;
    made.name = info.fileName();
    // A file that does not open still yields a copy, with the page count left at -1.
    try {
        made.pageCount = PDFService::openDocument(copy).pageCount();
    } catch (const ProcessingError &error) {
        made.openError = error;
    }
    return made;
}

// Removes the whole directory containing the path, so the path must be one laid out by copyIn.
void discard(const PDFWorkingCopy &copy)
{
    // A scratch folder left behind is cleared with the screen's scratch space.
    FileOperations::removeTreeQuietly(QFileInfo(copy.path).absolutePath());
}

QImage renderFitted(const PdfPageRenderer &renderer, int index, QSizeF points, double ratio, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    try {
        const QSizeF page = renderer.pageSize(index);
        if (page.isEmpty())
            return {};
        // A 300 x 300 page in a 600 x 800 box at ratio 2 becomes 1200 x 1200 pixels.
        const QSizeF fitted = page.scaled(points * ratio, Qt::KeepAspectRatio);
        // A very thin page could round to 0 pixels on one side, hence the minimum of 1.
        QImage image
            = renderer.render(index, QSize(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height()))));
        image.setDevicePixelRatio(ratio);
        return image;
    } catch (const PdfError &error) {
        if (tooLarge)
            *tooLarge = error.kind() == PdfError::Kind::pageTooLargeToDraw;
        return {};
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace PDFWorkingCopies
