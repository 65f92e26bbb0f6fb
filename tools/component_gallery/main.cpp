// Shows a sample tool screen made of the shared components: header, two surface cards, the
// primary button and, unless started with --no-wait, the wait overlay over it all.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "core/models/ToolCategory.h"
#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "features/organization/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "core/models/ToolDefinition.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QWidget *sampleScreen(const QColor &tint)
{
    auto *screen = new QWidget;
    screen->setProperty("analyticsToolID", QStringLiteral("image-compress"));
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(28, 24, 28, 28);
    auto *column = new QWidget(page);
    column->setMaximumWidth(820);
    centre->addWidget(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    layout->addWidget(new ToolScreenHero(QStringLiteral("tool.image-compress.title"),
        QStringLiteral("tool.image-compress.subtitle"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
        ToolCategory::enhancement, ToolDefinition::lookup(QStringLiteral("image-compress"))->artwork, column));

    auto *input = new ToolSurfaceCard(tint, column);
    input->contentLayout()->addWidget(new PhotoPickerCard(
        QStringLiteral("Choose Photos"), QStringLiteral("JPEG, PNG, HEIC and WebP up to 100 megapixels"), tint, input));
    input->contentLayout()->addWidget(new MediaImportFeedbackBanner(MediaImportFeedback { 5, 3 }, input));
    layout->addWidget(input);

    auto *options = new ToolSurfaceCard(tint, column);
    auto *header = new QHBoxLayout;
    header->addWidget(
        plainTextLabel(QStringLiteral("Compression"), ComponentFont::headline(), AppTheme::ink(), options), 1);
    header->addWidget(new ToolRefreshButton(tint, QStringLiteral("common.refresh"), {}, options));
    options->contentLayout()->addLayout(header);
    auto *quality = new QHBoxLayout;
    quality->addWidget(
        plainTextLabel(QStringLiteral("Quality"), ComponentFont::subheadline(), AppTheme::mutedInk(), options));
    auto *slider = new QSlider(Qt::Horizontal, options);
    slider->setRange(10, 100);
    slider->setValue(72);
    slider->setAccessibleName(QStringLiteral("Quality"));
    quality->addWidget(slider, 1);
    quality->addWidget(plainTextLabel(QStringLiteral("72 %"), ComponentFont::subheadline(QFont::DemiBold), tint, options));
    options->contentLayout()->addLayout(quality);
    auto *metadata = new QCheckBox(QStringLiteral("Keep the photos' metadata"), options);
    metadata->setChecked(true);
    options->contentLayout()->addWidget(metadata);
    layout->addWidget(options);

    auto *action = new PrimaryToolActionButton(QStringLiteral("tool.image-compress.title"),
        QStringLiteral("arrow.down.right.and.arrow.up.left"), tint, {}, column);
    action->setLoading(true);
    layout->addWidget(action);
    layout->addStretch(1);
    return screen;
}

// The photo library's review views with sample values, one of each header state.
QWidget *photoLibraryControls()
{
    auto *screen = new QWidget;
    auto *outer = new QHBoxLayout(screen);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(28);
    const auto progress = [](qint64 processed, qint64 total, std::optional<bool> started,
                              std::optional<QSet<QString>> unreadable = std::nullopt) {
        PhotoLibraryScanProgress out;
        out.processedCount = processed;
        out.totalCount = total;
        out.started = started;
        out.unreadable = unreadable;
        return out;
    };
    const auto header = [&](bool scanning, const PhotoLibraryScanProgress &value, qint64 current) {
        return new PhotoLibraryScanControlHeader({ scanning, value, current, QStringLiteral("智能优选"),
            QStringLiteral("sparkles"), QStringLiteral("photo.analysis.review-required"), [] {}, [] {}, [] {} });
    };
    auto *left = new QVBoxLayout;
    left->setSpacing(18);
    left->addWidget(header(true, progress(312, 1240, true), 1240));
    left->addWidget(header(false, progress(312, 1240, true), 1240));
    left->addWidget(header(false, progress(0, 1240, std::nullopt), 1240));
    left->addWidget(header(false, progress(1240, 1240, true), 1266));
    left->addWidget(header(false, progress(1240, 1240, true), 1240));
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(18);
    right->addWidget(header(false, progress(1240, 1240, true, QSet<QString> { QStringLiteral("a.jpg"), QStringLiteral("b.heic") }), 1240));
    right->addWidget(new PhotoLibraryBulkSelectionControls(
        { QStringLiteral("recent.select-all"), false, 24, [] {}, [] {}, [] {} }));
    right->addWidget(new PhotoLibrarySmartSelectionControls({ false, false, [] {}, [] {}, [] {} }));
    right->addWidget(new PhotoLibrarySafeDeleteBanner({ 24, 86'400'000, QString(), [] {} }));
    right->addStretch(1);
    right->addWidget(new PhotoLibraryFloatingDeleteBar({ 24, 86'400'000, false, [] {} }));
    outer->addLayout(left, 1);
    outer->addLayout(right, 1);
    return screen;
}

// A movie drawn by ffmpeg's test source, with a tone; a `rotation` of 90 stores it as a phone
// does a portrait clip: landscape frames and a display matrix that turns them upright.
void writeSampleMovie(const QString &path, int seconds, const QString &size, int rotation = 0)
{
    const QString drawn = rotation ? path + QStringLiteral(".drawn.mp4") : path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"), QStringLiteral("-shortest"), drawn });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qWarning("ffmpeg could not write %s", qPrintable(path));
    if (!rotation)
        return;
    // The display matrix is written when the stream is copied.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), drawn,
            QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
            QStringLiteral("rotate=%1").arg(rotation), path });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qWarning("ffmpeg could not turn %s", qPrintable(path));
    QFile::remove(drawn);
}

// A few generated pictures in `folder`, a movie, a portrait movie, a damaged movie and a Live pair,
// for the preview.
void writeSampleLibrary(const QString &folder)
{
    QDir().mkpath(folder);
    const QColor colours[][2] = { { QColor(0x1E, 0x88, 0xE5), QColor(0xFD, 0xD8, 0x35) },
        { QColor(0x43, 0xA0, 0x47), QColor(0x00, 0x60, 0x64) }, { QColor(0xE5, 0x39, 0x35), QColor(0x8E, 0x24, 0xAA) } };
    for (int i = 0; i < 3; ++i) {
        QImage image(1200, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1200, 800);
        gradient.setColorAt(0, colours[i][0]);
        gradient.setColorAt(1, colours[i][1]);
        painter.fillRect(image.rect(), gradient);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(QPoint(400 + 200 * i, 400), 160, 160);
        painter.end();
        image.save(folder + QStringLiteral("/sample-%1.jpg").arg(i + 1));
        if (i == 2)
            image.save(folder + QStringLiteral("/sample-live.jpg"));
    }
    writeSampleMovie(folder + QStringLiteral("/sample-movie.mp4"), 8, QStringLiteral("1280x720"));
    writeSampleMovie(folder + QStringLiteral("/sample-live.mov"), 2, QStringLiteral("960x640"));
    writeSampleMovie(folder + QStringLiteral("/sample-portrait.mp4"), 4, QStringLiteral("1280x720"), 90);
    // A movie cut short before its index: the player's error card.
    QFile damaged(folder + QStringLiteral("/sample-damaged.mp4"));
    QFile whole(folder + QStringLiteral("/sample-movie.mp4"));
    if (whole.open(QIODevice::ReadOnly) && damaged.open(QIODevice::WriteOnly))
        damaged.write(whole.read(2048));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("orvanta-component-gallery"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption noWait(
        QStringLiteral("no-wait"), QStringLiteral("Show the screen without the wait overlay."));
    parser.addOption(noWait);
    const QCommandLineOption photoControls(
        QStringLiteral("photo-library-controls"), QStringLiteral("Show the photo library's review views."));
    parser.addOption(photoControls);
    const QCommandLineOption photoPreview(
        QStringLiteral("photo-preview"), QStringLiteral("Show the asset preview over a generated library."));
    parser.addOption(photoPreview);
    const QCommandLineOption previewStart(QStringLiteral("preview-start"),
        QStringLiteral("The asset the preview opens on (sample-2.jpg unless given)."), QStringLiteral("identifier"),
        QStringLiteral("sample-2.jpg"));
    parser.addOption(previewStart);
    parser.process(app);

    SharedImageProcessingContext::configureDecoding();
    SystemSymbols::useBundledTheme();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(AppTheme::lightPalette());

    if (parser.isSet(photoControls)) {
        QWidget *controls = photoLibraryControls();
        controls->setWindowTitle(QStringLiteral("Photo library views"));
        controls->move(0, 0);
        controls->resize(1400, 900);
        controls->show();
        return QApplication::exec();
    }
    if (parser.isSet(photoPreview)) {
        QTemporaryDir folder;
        writeSampleLibrary(folder.filePath(QStringLiteral("library")));
        PhotoLibraryIndex index(folder.filePath(QStringLiteral("library")), folder.filePath(QStringLiteral("index.sqlite")));
        index.refresh();
        QSet<QString> selection { QStringLiteral("sample-2.jpg") };
        PhotoLibraryAssetPreview preview(index,
            { parser.value(previewStart),
                { QStringLiteral("sample-1.jpg"), QStringLiteral("sample-2.jpg"), QStringLiteral("sample-3.jpg"),
                    QStringLiteral("sample-movie.mp4"), QStringLiteral("sample-live.jpg"),
                    QStringLiteral("sample-portrait.mp4"), QStringLiteral("sample-damaged.mp4") } },
            &selection);
        preview.move(0, 0);
        preview.resize(1400, 900);
        preview.show();
        return QApplication::exec();
    }
    const QColor tint = AppTheme::accent(ToolCategory::enhancement);
    ToolWaitHost host(sampleScreen(tint));
    host.setWindowTitle(QStringLiteral("Tool screen kit"));
    if (!parser.isSet(noWait)) {
        ToolWaitRequest request;
        request.progress = 0.46;
        request.detail = QStringLiteral("12 / 26");
        request.cancelTitle = QStringLiteral("取消");
        request.cancel = [] {};
        host.toolWaiting(true, request);
    }
    host.move(0, 0);
    host.resize(1400, 900);
    host.show();
    return QApplication::exec();
}
