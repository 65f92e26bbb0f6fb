// Text recognition against the tesseract command line on the same pages: generated pages of
// Latin and Chinese text, photographed by the page generator, straightened with their true
// outline and reduced to 2000 pixels as the scan screen reads them. Both read them with the
// same languages (chi_sim+eng), the LSTM engine and automatic page segmentation. Prints
// seconds per page, the ratio ours/peer and both character error rates against the known
// text. Asserts nothing.
//
//   text_recognition_bench --tesseract PATH [--count N]
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "features/documents/scan/OCRService.h"
#include "features/documents/scanner/DocumentPageTransformer.h"
#include "platform/vision/TextRecognizer.h"
#include "support/RenderedText.h"
#include "support/SyntheticPagePhoto.h"

namespace {

struct Page
{
    QString path;
    QImage image;
    QString text;
    bool chinese = false;
};

struct Tally
{
    double seconds = 0;
    double errorRate = 0;
    int pages = 0;
};

Page makePage(int index, const QString &folder)
{
    Page page;
    page.chinese = index % 2 == 1;
    const QStringList lines
        = page.chinese ? RenderedText::chineseLines(quint32(index), 8) : RenderedText::latinLines(quint32(index), 8);
    SyntheticPagePhoto::Options options;
    options.size = QSize(2400, 3200);
    options.page = RenderedText::page(
        lines, page.chinese ? RenderedText::chineseFamily : RenderedText::latinFamily, 56, QSize(1900, 2600));
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(quint32(1000 + index), options);
    const auto &c = *photo.corners;
    const std::optional<QImage> flat
        = DocumentPageTransformer().transform(photo.image, DocumentQuad { c[0], c[1], c[2], c[3] }, std::nullopt);
    page.image = OCRService::recognitionImage(flat.value_or(photo.image)).convertToFormat(QImage::Format_Grayscale8);
    page.path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(index));
    page.image.save(page.path, "PNG");
    page.text = lines.join(QLatin1Char('\n'));
    return page;
}

void add(Tally &tally, double seconds, const Page &page, const QString &text)
{
    tally.seconds += seconds;
    tally.errorRate += RenderedText::characterErrorRate(page.text, text);
    ++tally.pages;
}

void printRow(const char *name, const Tally &ours, const Tally &peer)
{
    const double oursPerPage = ours.seconds / ours.pages;
    const double peerPerPage = peer.seconds / peer.pages;
    std::printf("%-10s %6d %10.3f %10.3f %8.2f %9.2f%% %9.2f%%\n", name, ours.pages, oursPerPage, peerPerPage,
        oursPerPage / peerPerPage, 100 * ours.errorRate / ours.pages, 100 * peer.errorRate / peer.pages);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QString tesseract;
    int count = 30;
    const QStringList arguments = QGuiApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--tesseract"))
            tesseract = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--count"))
            count = arguments[i + 1].toInt();
    }
    if (tesseract.isEmpty() || count <= 0) {
        std::fprintf(stderr, "usage: text_recognition_bench --tesseract PATH [--count N]\n");
        return 2;
    }
    QTemporaryDir folder;
    QList<Page> pages;
    for (int i = 0; i < count; ++i)
        pages.append(makePage(i, folder.path()));
    const QStringList languages { QStringLiteral("chi_sim"), QStringLiteral("eng") };
    // The engine starts once per thread; the first page pays for it in neither column.
    TextRecognizer::recognize(pages.first().image, languages);

    Tally ours[2], peer[2];
    for (const Page &page : std::as_const(pages)) {
        QElapsedTimer clock;
        clock.start();
        const QString text = TextRecognizer::recognize(page.image, languages);
        add(ours[page.chinese], clock.nsecsElapsed() / 1e9, page, text);

        QProcess process;
        clock.restart();
        process.start(tesseract,
            { page.path, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("chi_sim+eng"),
                QStringLiteral("--oem"), QStringLiteral("1"), QStringLiteral("--psm"), QStringLiteral("3"),
                QStringLiteral("-c"), QStringLiteral("preserve_interword_spaces=1") });
        process.waitForFinished(-1);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const QString peerText = TextRecognizer::withoutCjkSpaces(QString::fromUtf8(process.readAllStandardOutput()));
        add(peer[page.chinese], seconds, page, peerText);
    }
    std::printf("%-10s %6s %10s %10s %8s %10s %10s\n", "pages", "count", "ours s/pg", "peer s/pg", "ratio", "ours CER",
        "peer CER");
    printRow("Latin", ours[0], peer[0]);
    printRow("Chinese", ours[1], peer[1]);
    Tally allOurs { ours[0].seconds + ours[1].seconds, ours[0].errorRate + ours[1].errorRate,
        ours[0].pages + ours[1].pages };
    Tally allPeer { peer[0].seconds + peer[1].seconds, peer[0].errorRate + peer[1].errorRate,
        peer[0].pages + peer[1].pages };
    printRow("all", allOurs, allPeer);
    return 0;
}
