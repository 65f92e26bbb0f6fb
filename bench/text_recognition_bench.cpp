// Text recognition against the tesseract command line on the same pages, for
// text_recognition.sh: generated pages of Latin and Chinese text, photographed by the page
// generator, straightened with their true outline and reduced to 2000 pixels as the scan screen
// reads them. Both read them with the same languages (chi_sim+eng), the LSTM engine and
// automatic page segmentation, each as one process over all pages (the engine started once).
// Asserts nothing.
//
//   text_recognition_bench pages DIR N      writes N pages (page-NN.png), their texts (page-NN.txt)
//                                           and the list of the pictures (list.txt)
//   text_recognition_bench read PNG...      prints the text of each page, each followed by a form feed
//   text_recognition_bench score TEXTS DIR  the character error rates of TEXTS (form-feed separated, in
//                                           page order) against DIR's texts: Latin, Chinese, all
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

#include "features/documents/scan/OCRService.h"
#include "shared/scanner/DocumentPageTransformer.h"
#include "platform/vision/TextRecognizer.h"
#include "support/RenderedText.h"
#include "support/SyntheticPagePhoto.h"

namespace {

const QStringList languages {QStringLiteral("chi_sim"), QStringLiteral("eng")};

// Odd pages are Chinese.
bool chinese(int index)
{
    return index % 2 == 1;
}

QString pageName(const QString &folder, int index, const char *extension)
{
    return QDir(folder).filePath(
        QStringLiteral("page-%1.%2").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(extension)));
}

bool writePage(int index, const QString &folder)
{
    const QStringList lines
        = chinese(index) ? RenderedText::chineseLines(quint32(index), 8) : RenderedText::latinLines(quint32(index), 8);
    SyntheticPagePhoto::Options options;
    options.size = QSize(2400, 3200);
    options.page = RenderedText::page(
        lines, chinese(index) ? RenderedText::chineseFamily : RenderedText::latinFamily, 56, QSize(1900, 2600));
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(quint32(1000 + index), options);
    const auto &c = *photo.corners;
    const std::optional<QImage> flat
        = DocumentPageTransformer().transform(photo.image, DocumentQuad {c[0], c[1], c[2], c[3]}, std::nullopt);
    const QImage image
        = OCRService::recognitionImage(flat.value_or(photo.image)).convertToFormat(QImage::Format_Grayscale8);
    QFile text(pageName(folder, index, "txt"));
    return image.save(pageName(folder, index, "png"), "PNG") && text.open(QIODevice::WriteOnly)
        && text.write(lines.join(QLatin1Char('\n')).toUtf8()) >= 0;
}

int writePages(const QString &folder, int count)
{
    QFile list(QDir(folder).filePath(QStringLiteral("list.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < count; ++i) {
        if (!writePage(i, folder))
            return 1;
        list.write(pageName(folder, i, "png").toUtf8() + '\n');
    }
    return 0;
}

int read(const QStringList &paths)
{
    try {
        for (const QString &path : paths)
            std::printf("%s\f", TextRecognizer::recognize(QImage(path), languages).toUtf8().constData());
    } catch (const TextRecognitionError &error) {
        std::fprintf(stderr, "text_recognition_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int score(const QString &textsPath, const QString &folder)
{
    const QStringList texts = QString::fromUtf8(contents(textsPath)).split(QLatin1Char('\f'));
    double rates[2] = {0, 0};
    int pages[2] = {0, 0};
    for (int i = 0; QFile::exists(pageName(folder, i, "txt")); ++i) {
        const QString text = i < texts.size() ? TextRecognizer::withoutCjkSpaces(texts[i]) : QString();
        rates[chinese(i)]
            += RenderedText::characterErrorRate(QString::fromUtf8(contents(pageName(folder, i, "txt"))), text);
        ++pages[chinese(i)];
    }
    const auto percent = [](double rate, int count) { return count > 0 ? 100 * rate / count : 0.0; };
    std::printf("%.2f %.2f %.2f\n", percent(rates[0], pages[0]), percent(rates[1], pages[1]),
        percent(rates[0] + rates[1], pages[0] + pages[1]));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("pages") && argc == 4) {
        QGuiApplication application(argc, argv);
        return writePages(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(2);
    if (mode == QLatin1String("read") && !arguments.isEmpty())
        return read(arguments);
    if (mode == QLatin1String("score") && arguments.size() == 2)
        return score(arguments[0], arguments[1]);
    std::fprintf(stderr, "usage: text_recognition_bench pages DIR N | read PNG... | score TEXTS DIR\n");
    return 2;
}
