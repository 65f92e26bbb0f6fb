// Fills the processing history of the current user with a dozen generated results of mixed
// kinds, for screenshots. Usage: history_seed [--empty-files-gone]
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include <cstdio>

#include "core/services/processing/ProcessingHistoryStore.h"

namespace {

// Generates one placeholder file for each entry of a fixed table, in a results folder under the
// application's data directory, and records each path in the history store with a time in the
// past. The file name's suffix picks the helper: PDFs and images get real content, while other
// kinds are one byte repeated to a plausible size. The application name has to be set before any
// path is asked for, because Qt builds the data directory from it.
QImage picture(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 255, 255, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() / 3, size.height() / 2), size.height() / 4, size.height() / 4);
    return image;
}

// Coordinates are in the writer's own units, 1200 to the inch by default, so the text box is about
// 6.7 by 1.7 inches. The painter is declared after the writer and so is destroyed first, which
// completes the document while the writer still exists.
void pdf(const QString &path, const QString &text)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Sans"), 28));
    painter.drawText(QRect(400, 400, 8000, 2000), text);
}

// The whole content is built in memory before it is written. When the file cannot be opened,
// nothing is written and the caller is not told.
void bytes(const QString &path, qint64 count)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(count, '\x5a'));
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is constructed, since that is when Qt picks its
    // platform plugin. It replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setApplicationName(QStringLiteral("orvanta"));
    QGuiApplication app(argc, argv);
    const QDir results(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/results"));
    QDir().mkpath(results.path());

    struct Result
    {
        QString name;
        QString toolID;
        // Subtracted from the common start time, so 130 means two hours and ten minutes ago. The
        // table runs from newest to oldest.
        int minutesAgo;
    };
    const QList<Result> list {
        {QStringLiteral("Quarterly report compressed.pdf"), QStringLiteral("pdf-compress"), 3},
        {QStringLiteral("Beach portrait.jpg"), QStringLiteral("background-replacement"), 9},
        {QStringLiteral("Holiday collage.png"), QStringLiteral("collage"), 25},
        {QStringLiteral("Scanned receipt.pdf"), QStringLiteral("scan-ocr"), 48},
        {QStringLiteral("Product launch slimmed.mp4"), QStringLiteral("video-slimming"), 75},
        {QStringLiteral("Project assets.zip"), QStringLiteral("zip-tool"), 130},
        {QStringLiteral("Team photo compressed.jpg"), QStringLiteral("image-compress"), 200},
        {QStringLiteral("Contract signed.pdf"), QStringLiteral("pdf-signature-watermark"), 320},
        {QStringLiteral("Interview audio.m4a"), QStringLiteral("video-to-audio"), 600},
        {QStringLiteral("Sunset converted.png"), QStringLiteral("image-format"), 900},
        {QStringLiteral("Poster.webp"), QStringLiteral("image-format"), 1500},
        {QStringLiteral("Meeting notes.txt"), QStringLiteral("text-encoding"), 2900},
    };
    ProcessingHistoryStore store(ProcessingHistoryStore::defaultDatabasePath());
    // Read once before the loop, so the gaps between entries stay exact however long the files
    // take to generate.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Advances only when a picture is made, so the five images start at hues 0, 70, 140, 210 and
    // 280. The last one ends at (280 + 80) % 360 = 0, which is why the modulo is needed.
    int hue = 0;
    for (const Result &result : list) {
        const QString path = results.filePath(result.name);
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("pdf")) {
            pdf(path, result.name);
        } else if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg")
            || suffix == QLatin1String("webp")) {
            // No format is passed to save(), so Qt chooses the encoder from the suffix of the
            // path.
            picture(QSize(1200, 800), QColor::fromHsv(hue % 360, 160, 230), QColor::fromHsv((hue + 80) % 360, 200, 150))
                .save(path);
            hue += 70;
        } else if (suffix == QLatin1String("mp4")) {
            bytes(path, 18'400'000);
        } else if (suffix == QLatin1String("zip")) {
            bytes(path, 3'200'000);
        } else {
            bytes(path, 640'000);
        }
        store.record({path}, result.toolID, now.addSecs(-60 * result.minutesAgo), false);
    }
    std::printf(
        "recorded %d results into %s\n", int(list.size()), qPrintable(ProcessingHistoryStore::defaultDatabasePath()));
    return 0;
}
