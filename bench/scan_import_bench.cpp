// The scan import path from the command line, driven by scan_import_bench.sh.
//   scan_import_bench make-pdf OUT.pdf PAGES      pages of text on A4, Letter and landscape A4
//   scan_import_bench make-photo OUT.jpg WIDTH HEIGHT
//   scan_import_bench load FILE...                 every file through the import loader
// `load` prints the page count and the pixel sizes' sum.
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <cstdio>

#include "features/documents/scan/ScanImportLoader.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

// Paints all pages with one painter on one PDF writer. The file is complete only once the painter
// has ended, so the result of end() decides the exit code.
int makePDF(const QString &path, int pages)
{
    QPdfWriter writer(path);
    const QPageSize sizes[] = {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4)};
    writer.setPageSize(sizes[0]);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            // Size and orientation take effect at the next newPage(), so they are set before it.
            // Pages 0 to 3 become A4 portrait, Letter portrait, A4 landscape and A4 portrait
            // again.
            writer.setPageSize(sizes[page % 3]);
            writer.setPageOrientation(page % 3 == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            writer.newPage();
        }
        // Read again for each page, because the drawing area changes with the page size and
        // orientation.
        const QRect area = painter.viewport();
        // The block runs from 10 % to 50 % of the page both ways. The hue moves by 37 a page and
        // wraps at 360, so page index 10 gets hue 10.
        painter.fillRect(area.adjusted(area.width() / 10, area.height() / 10, -area.width() / 2, -area.height() / 2),
            QColor::fromHsv((page * 37) % 360, 120, 220));
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(area.height() / 40);
        painter.setFont(font);
        // Lines are 1/36 of the height apart and start at 1/10, so the last baseline lies at about
        // 91 % of the page and all 30 fit.
        for (int line = 0; line < 30; ++line)
            painter.drawText(area.width() / 10, area.height() / 10 + line * area.height() / 36,
                QStringLiteral("Page %1 line %2 扫描导入测试文本").arg(page + 1).arg(line + 1));
    }
    return painter.end() ? 0 : 1;
}

// Draws a pale sheet over the middle three fifths of a dark picture, then scatters small coloured
// squares over both. At 3000 x 2000 the sheet starts at (600, 400) and measures 1800 x 1200.
int makePhoto(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 80, 70));
    QPainter painter(&image);
    painter.fillRect(width / 5, height / 5, width * 3 / 5, height * 3 / 5, QColor(235, 230, 215));
    // A fixed seed repeats the same number sequence on each run.
    QRandomGenerator random(20261216);
    for (int i = 0; i < 4000; ++i)
        painter.fillRect(
            int(random.bounded(width)), int(random.bounded(height)), 8, 8, QColor::fromRgb(random.generate()));
    // Closes the painter before the image it draws on is saved.
    painter.end();
    return image.save(path, "JPEG", 90) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    // As the application does at start-up: large photos may be decoded.
    SharedImageProcessingContext::configureDecoding();
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QStringLiteral("make-pdf"))
        return makePDF(arguments[1], arguments[2].toInt());
    if (arguments.size() == 4 && arguments[0] == QStringLiteral("make-photo"))
        return makePhoto(arguments[1], arguments[2].toInt(), arguments[3].toInt());
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("load")) {
        const QList<ScannedDocumentPage> pages = ScanImportLoader::loadPages(arguments.mid(1));
        // Widened to 64 bits before multiplying: a 50000 x 50000 page has 2.5 billion pixels, more
        // than an int holds. A null image adds 0.
        qint64 pixels = 0;
        for (const ScannedDocumentPage &page : pages)
            pixels += qint64(page.rawImage.width()) * page.rawImage.height();
        std::printf("%lld %lld\n", static_cast<long long>(pages.size()), static_cast<long long>(pixels));
        return 0;
    }
    std::fprintf(stderr, "usage: scan_import_bench make-pdf OUT PAGES | make-photo OUT W H | load FILE...\n");
    return 2;
}
