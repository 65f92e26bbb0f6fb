// Shows a sample tool screen made of the shared components: header, two surface cards, the
// primary button and, unless started with --no-wait, the wait overlay over it all; with
// --error-alert, the alert of a failed run instead.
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

#include <memory>
#include <stdexcept>

#include "core/models/ToolCategory.h"
#include "features/enhancement/annotation/AnnotationScrollView.h"
#include "features/enhancement/portraitretouch/PortraitEditableZoomScrollView.h"
#include "features/enhancement/portraitstudio/PortraitStudioCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "core/models/ToolDefinition.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// Builds the tool screen from the outside in: scroll area, page, centred column, then the cards in
// the column. The screen is returned without a parent, and main hands it to the ToolWaitHost; the
// widgets inside hang below it and are deleted with it.
QWidget *sampleScreen(const QColor &tint)
{
    auto *screen = new QWidget;
    screen->setProperty("analyticsToolID", QStringLiteral("image-compress"));
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the viewport's width; otherwise it would keep its size hint and the
    // column could not grow with the window.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(28, 24, 28, 28);
    auto *column = new QWidget(page);
    // Caps the line length on wide windows. At 1400 pixels the page margins leave at most 1344, so
    // the column stays at 820 and the layout centres it in what is left.
    column->setMaximumWidth(820);
    centre->addWidget(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // The id must name a known tool, because the result of the lookup is dereferenced straight
    // away for its artwork.
    layout->addWidget(new ToolScreenHero(QStringLiteral("tool.image-compress.title"),
        QStringLiteral("tool.image-compress.subtitle"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
        ToolCategory::enhancement, ToolDefinition::lookup(QStringLiteral("image-compress"))->artwork, column));

    auto *input = new ToolSurfaceCard(tint, column);
    input->contentLayout()->addWidget(new PhotoPickerCard(
        QStringLiteral("Choose Photos"), QStringLiteral("JPEG, PNG, HEIC and WebP up to 100 megapixels"), tint, input));
    input->contentLayout()->addWidget(new MediaImportFeedbackBanner(MediaImportFeedback {5, 3}, input));
    layout->addWidget(input);

    auto *options = new ToolSurfaceCard(tint, column);
    auto *header = new QHBoxLayout;
    // The stretch of 1 gives the title the spare width, which pushes the refresh button to the
    // right edge of the card.
    header->addWidget(
        plainTextLabel(QStringLiteral("Compression"), ComponentFont::headline(), AppTheme::ink(), options), 1);
    header->addWidget(new ToolRefreshButton(tint, QStringLiteral("common.refresh"), {}, options));
    options->contentLayout()->addLayout(header);
    auto *quality = new QHBoxLayout;
    quality->addWidget(
        plainTextLabel(QStringLiteral("Quality"), ComponentFont::subheadline(), AppTheme::mutedInk(), options));
    auto *slider = new QSlider(Qt::Horizontal, options);
    slider->setRange(10, 100);
    // Nothing connects the slider to the label after it, so the label's \"72 %\" is fixed text:
    // change both together, and expect the label to stay as it is when the slider is dragged.
    slider->setValue(72);
    slider->setAccessibleName(QStringLiteral("Quality"));
    quality->addWidget(slider, 1);
    quality->addWidget(
        plainTextLabel(QStringLiteral("72 %"), ComponentFont::subheadline(QFont::DemiBold), tint, options));
    options->contentLayout()->addLayout(quality);
    auto *metadata = new QCheckBox(QStringLiteral("Keep the photos' metadata"), options);
    metadata->setChecked(true);
    options->contentLayout()->addWidget(metadata);
    layout->addWidget(options);

    auto *action = new PrimaryToolActionButton(QStringLiteral("tool.image-compress.title"),
        QStringLiteral("arrow.down.right.and.arrow.up.left"), tint, {}, column);
    // The button is put in its loading state here, so it shows that state in the --no-wait and
    // --error-alert screens too.
    action->setLoading(true);
    layout->addWidget(action);
    // Takes up the height left over, so the cards keep their natural size at the top instead of
    // being spread down the page.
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
    // Fills just the four progress fields that the headers here vary. `started` and `unreadable`
    // are optional, so \"not known\" (nullopt) can be told apart from false or an empty set.
    const auto progress = [](qint64 processed, qint64 total, std::optional<bool> started,
                              std::optional<QSet<QString>> unreadable = std::nullopt) {
        PhotoLibraryScanProgress out;
        out.processedCount = processed;
        out.totalCount = total;
        out.started = started;
        out.unreadable = unreadable;
        return out;
    };
    // Wraps one progress value in a header whose texts and symbol are the same each time, so the
    // headers differ only by state. The three callbacks do nothing: pressing a button in this
    // window has no effect.
    const auto header = [&](bool scanning, const PhotoLibraryScanProgress &value, qint64 current) {
        return new PhotoLibraryScanControlHeader({scanning, value, current, QStringLiteral("智能优选"),
            QStringLiteral("sparkles"), QStringLiteral("photo.analysis.review-required"), [] {}, [] {}, [] {}});
    };
    auto *left = new QVBoxLayout;
    left->setSpacing(18);
    // The left column goes through the states by their numbers: 312 of 1240 while scanning, the
    // same 312 with the scan stopped, none processed with `started` unknown, all 1240 processed
    // while the library now holds 1266 (26 more than were scanned), and all 1240 processed with
    // nothing new.
    left->addWidget(header(true, progress(312, 1240, true), 1240));
    left->addWidget(header(false, progress(312, 1240, true), 1240));
    left->addWidget(header(false, progress(0, 1240, std::nullopt), 1240));
    left->addWidget(header(false, progress(1240, 1240, true), 1266));
    left->addWidget(header(false, progress(1240, 1240, true), 1240));
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(18);
    // A finished scan like the last one on the left, except that two files could not be read, so
    // the two headers can be compared side by side.
    right->addWidget(header(
        false, progress(1240, 1240, true, QSet<QString> {QStringLiteral("a.jpg"), QStringLiteral("b.heic")}), 1240));
    right->addWidget(
        new PhotoLibraryBulkSelectionControls({QStringLiteral("recent.select-all"), false, 24, [] {}, [] {}, [] {}}));
    right->addWidget(new PhotoLibrarySmartSelectionControls({false, false, [] {}, [] {}, [] {}}));
    right->addWidget(new PhotoLibrarySafeDeleteBanner({24, 86'400'000, QString(), [] {}}));
    // The stretch comes before the delete bar and not after it, so the bar sits at the bottom of
    // the column, apart from the controls above. It gets the same 24 and 86'400'000 as the banner,
    // so the two should agree.
    right->addStretch(1);
    right->addWidget(new PhotoLibraryFloatingDeleteBar({24, 86'400'000, false, [] {}}));
    outer->addLayout(left, 1);
    outer->addLayout(right, 1);
    return screen;
}

// A movie drawn by ffmpeg's test source, with a tone; a `rotation` of 90 stores it as a phone
// does a portrait clip: landscape frames and a display matrix that turns them upright.
void writeSampleMovie(const QString &path, int seconds, const QString &size, int rotation = 0)
{
    // A turned movie takes two ffmpeg runs: the frames are drawn into an intermediate file beside
    // the target, which the second run reads. Without a rotation the first run writes the target
    // itself and the function ends there.
    const QString drawn = rotation ? path + QStringLiteral(".drawn.mp4") : path;
    QProcess ffmpeg;
    // Two generated inputs, picture and tone, are encoded together. -y overwrites without asking,
    // since a prompt would leave the process waiting for an answer, and yuv420p is the pixel
    // format that players commonly accept.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"), QStringLiteral("-shortest"), drawn});
    // A failure, including an ffmpeg that is not installed, gives a warning and no more, so the
    // gallery still opens with the samples that could be made.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qWarning("ffmpeg could not write %s", qPrintable(path));
    if (!rotation)
        return;
    // The display matrix is written when the stream is copied.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), drawn,
            QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
            QStringLiteral("rotate=%1").arg(rotation), path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qWarning("ffmpeg could not turn %s", qPrintable(path));
    // Removed so that the intermediate does not turn up in the library as an asset of its own.
    QFile::remove(drawn);
}

// A few generated pictures in `folder`, a movie, a portrait movie, a damaged movie and a Live pair,
// for the preview.
void writeSampleLibrary(const QString &folder)
{
    QDir().mkpath(folder);
    const QColor colours[][2] = {{QColor(0x1E, 0x88, 0xE5), QColor(0xFD, 0xD8, 0x35)},
        {QColor(0x43, 0xA0, 0x47), QColor(0x00, 0x60, 0x64)}, {QColor(0xE5, 0x39, 0x35), QColor(0x8E, 0x24, 0xAA)}};
    // Each round gives a picture of its own colours, with the disc centred at x = 400, 600 and 800
    // in turn, so moving from one to the next in the preview is plain to see.
    for (int i = 0; i < 3; ++i) {
        QImage image(1200, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1200, 800);
        gradient.setColorAt(0, colours[i][0]);
        gradient.setColorAt(1, colours[i][1]);
        painter.fillRect(image.rect(), gradient);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(QPoint(400 + 200 * i, 400), 160, 160);
        // The painter has to let go of the image before it is saved, so that all drawing is
        // finished.
        painter.end();
        image.save(folder + QStringLiteral("/sample-%1.jpg").arg(i + 1));
        // The third picture is saved a second time as the still half of the Live pair. It shares
        // its base name with sample-live.mov below, whose 960x640 has the same 3:2 shape as the
        // 1200x800 still.
        if (i == 2)
            image.save(folder + QStringLiteral("/sample-live.jpg"));
    }
    writeSampleMovie(folder + QStringLiteral("/sample-movie.mp4"), 8, QStringLiteral("1280x720"));
    writeSampleMovie(folder + QStringLiteral("/sample-live.mov"), 2, QStringLiteral("960x640"));
    // Stored as 1280x720 and turned by 90 degrees, so it is meant to be shown as 720x1280.
    writeSampleMovie(folder + QStringLiteral("/sample-portrait.mp4"), 4, QStringLiteral("1280x720"), 90);
    // A movie cut short before its index: the player's error card.
    QFile damaged(folder + QStringLiteral("/sample-damaged.mp4"));
    // Needs sample-movie.mp4 from above, so it must come after that call. The source is opened
    // first: if it is missing, the condition stops there and no empty damaged file is created.
    QFile whole(folder + QStringLiteral("/sample-movie.mp4"));
    if (whole.open(QIODevice::ReadOnly) && damaged.open(QIODevice::WriteOnly))
        damaged.write(whole.read(2048));
}

// A generated head-and-shoulders portrait for the portrait studio's canvas.
QImage samplePortrait()
{
    // The figure is painted from back to front, each shape covering part of the one before, so the
    // order of the calls is part of the drawing. Moving the hair after the face, for example,
    // would hide the face.
    QImage image(1200, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 0, 1600);
    backdrop.setColorAt(0, QColor(0x9F, 0xB8, 0xC8));
    backdrop.setColorAt(1, QColor(0x4E, 0x63, 0x74));
    painter.fillRect(image.rect(), backdrop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2F, 0x3A, 0x4A)); // shoulders
    // The centre lies 20 pixels below the picture, so only the top of the ellipse shows, from y =
    // 1240. The neck reaches down to 1260 and overlaps it, which leaves no gap.
    painter.drawEllipse(QPointF(600, 1620), 560, 380);
    const QColor skin(0xE8, 0xBE, 0xA0);
    painter.setBrush(skin.darker(108)); // neck
    painter.drawRect(QRectF(500, 900, 200, 360));
    painter.setBrush(QColor(0x3B, 0x2A, 0x22)); // hair behind the face
    painter.drawEllipse(QPointF(600, 600), 330, 400);
    // The gradient's centre is up and to the left of the face's own centre (600, 660), so the
    // light seems to fall from that side and the face looks rounded.
    QRadialGradient face(QPointF(560, 580), 380);
    face.setColorAt(0, skin.lighter(106));
    face.setColorAt(1, skin.darker(112));
    painter.setBrush(face);
    painter.drawEllipse(QPointF(600, 660), 265, 335);
    painter.setBrush(QColor(0x3B, 0x2A, 0x22)); // fringe
    painter.drawEllipse(QPointF(560, 400), 290, 115);
    // The eyes lie 110 pixels to either side of the middle line at x = 600. The eyebrow needs a
    // pen, which is switched off again at the end of the round; otherwise the second eye would get
    // a thick outline.
    for (const double x : {490.0, 710.0}) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(x, 640), 48, 22);
        painter.setBrush(QColor(0x4A, 0x36, 0x2A));
        painter.drawEllipse(QPointF(x, 640), 19, 19);
        painter.setPen(QPen(QColor(0x3B, 0x2A, 0x22), 14, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x - 55, 585), QPointF(x + 50, 575));
        painter.setPen(Qt::NoPen);
    }
    painter.setPen(QPen(skin.darker(130), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(600, 660), QPointF(585, 760));
    painter.drawLine(QPointF(585, 760), QPointF(615, 770));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC0, 0x5A, 0x5E)); // lips
    painter.drawEllipse(QPointF(600, 855), 70, 24);
    painter.end();
    return image;
}

// The portrait studio's canvas at zoom 3 in brush mode with three strokes, one of them restoring.
QWidget *portraitCanvas()
{
    // The view is sized and shown first, then given its whole state in one update. It is returned
    // without a parent, so the caller owns it.
    auto *view = new PortraitStudioScrollCanvas;
    view->setWindowTitle(QStringLiteral("Portrait studio canvas"));
    view->move(0, 0);
    view->resize(1400, 900);
    view->show();
    PortraitStudioCanvas canvas;
    canvas.image = samplePortrait();
    canvas.referenceSize = canvas.image.size();
    canvas.sessionID = QUuid::createUuid();
    // The anchor is a fraction of the picture: (0.5, 0.42) of 1200 x 1600 is (600, 672), close to
    // the middle of the face. The request has an id of its own, separate from the session's.
    canvas.zoomRequest = PortraitStudioZoomRequest {QUuid::createUuid(), 3, QPointF(0.5, 0.42)};
    canvas.drawingEnabled = true;
    // Points are fractions of the picture as well. The first stroke runs from x = 432 to 768 at
    // about y = 640, across both eyes; the second goes down the right cheek. The last runs from y
    // = 576 to 704 at x = 600 and crosses the first, so the restoring stroke has something to take
    // away.
    canvas.strokes = {
        {{QPointF(0.36, 0.40), QPointF(0.45, 0.395), QPointF(0.55, 0.395), QPointF(0.64, 0.40)}, 0.035, false},
        {{QPointF(0.70, 0.40), QPointF(0.72, 0.46), QPointF(0.69, 0.52), QPointF(0.63, 0.56)}, 0.025, false},
        {{QPointF(0.50, 0.36), QPointF(0.50, 0.44)}, 0.02, true},
    };
    canvas.update(*view);
    return view;
}

// The portrait zoom view over the generated portrait, zoomed to 2.5 about the face.
QWidget *portraitZoomView()
{
    auto *zoom = new PortraitEditableZoomScrollView(samplePortrait(), QUuid::createUuid());
    zoom->setWindowTitle(QStringLiteral("Portrait zoom view"));
    zoom->move(0, 0);
    zoom->resize(1400, 900);
    zoom->show();
    // Read after the resize, because the fitted size depends on the space the view has.
    const QSizeF fitted = zoom->fittedSize();
    // The anchor here is in the coordinates of the fitted picture, not a fraction, hence the
    // multiplication. It is the same spot on the face as the one portraitCanvas zooms to.
    zoom->setZoomScale(
        PortraitEditableZoomScrollView::doubleTapZoom, QPointF(fitted.width() * 0.5, fitted.height() * 0.42));
    return zoom;
}

// A generated landscape: sky, sun, hills and a striped sign to hide.
QImage sampleLandscape()
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient ends at y = 1000, and below that the fill goes on in its last colour. The hills
    // cover much of that part.
    QLinearGradient sky(0, 0, 0, 1000);
    sky.setColorAt(0, QColor(110, 180, 235));
    sky.setColorAt(1, QColor(245, 215, 170));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 170));
    painter.drawEllipse(QPointF(1800, 380), 150, 150);
    painter.setBrush(QColor(70, 140, 80));
    // Both hills are ellipses centred below the lower edge, so only their tops show, at y = 950
    // and y = 1000. The second is painted later and stands in front where they overlap.
    painter.drawEllipse(QPointF(600, 1650), 1100, 700);
    painter.setBrush(QColor(50, 115, 70));
    painter.drawEllipse(QPointF(1900, 1750), 1000, 750);
    // Twelve stripes of 40 pixels, red on even and near-white on odd, make a sign from x = 800 to
    // 1280 and y = 900 to 1160. The mosaic and the magnifier in annotationCanvas are placed over
    // it, so moving it means moving them.
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(i % 2 ? QColor(240, 240, 240) : QColor(200, 40, 50));
        painter.drawRect(QRectF(800 + i * 40, 900, 40, 260));
    }
    return image;
}

// The annotation canvas at zoom 2 over a generated landscape: a turned, selected arrow with its
// handles, a mosaic, a magnifier, a badge and a text.
QWidget *annotationCanvas()
{
    auto *canvas = new AnnotationScrollView;
    canvas->setWindowTitle(QStringLiteral("Annotation canvas"));
    canvas->move(0, 0);
    canvas->resize(1400, 900);
    canvas->show();
    using Layer = AnnotationLayer;
    AnnotationCanvasView view;
    view.image = sampleLandscape();
    // Positions are fractions of the 2400 x 1600 picture. The mosaic starts at (792, 880) and is
    // 336 x 304, so it hides the first eight stripes and leaves the last ones for comparison; the
    // magnifier's centre (1176, 1056) falls on those. The arrow is level, both ends at 0.40, so
    // its slant comes from the transform.
    view.layers = {
        Layer::Mosaic {QRectF(0.33, 0.55, 0.14, 0.19)},
        Layer::transformed(
            Layer::Arrow {{0.52, 0.40}, {0.66, 0.40}, QColor(255, 59, 48), 1}, {{-0.02, 0.05}, 1.1, 2.4}),
        Layer::Number {1, {0.66, 0.36}, QColor(255, 59, 48)},
        // Chinese for "look here", as a user would type it.
        Layer::Text {QString::fromUtf16(u"\u6CE8\u610F\u6B64\u5904"), {0.40, 0.28}, QColor(255, 204, 0)},
        Layer::Magnifier {{0.49, 0.66}, 0.07, 2, QColor(0, 122, 255)},
    };
    // Counts from zero in the list above, so 1 is the arrow; inserting a layer before it would
    // select another one.
    view.selectedIndex = 1;
    view.mode = AnnotationCanvasMode::edit;
    canvas->update(view);
    // The zoom point is wanted in viewport coordinates, so the middle of the fitted picture is
    // converted first. This follows the update, which gives the view the picture it has to fit.
    canvas->setZoomScale(
        2, canvas->toViewport(QPointF(canvas->fittedSize().width() * 0.5, canvas->fittedSize().height() * 0.5)));
    return canvas;
}

} // namespace

// Reads the options, makes the settings common to all screens, then shows one screen. The modes
// are tested in a fixed order and the first match returns, so --portrait-canvas together with
// --photo-preview shows the canvas. The tool screen comes last, as the default.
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
    const QCommandLineOption previewOwnSize(QStringLiteral("preview-own-size"),
        QStringLiteral("Open the preview at its own opening size instead of 1400 x 900."));
    parser.addOption(previewOwnSize);
    const QCommandLineOption portraitCanvasOption(QStringLiteral("portrait-canvas"),
        QStringLiteral("Show the portrait studio's canvas over a generated portrait."));
    parser.addOption(portraitCanvasOption);
    const QCommandLineOption portraitZoomOption(QStringLiteral("portrait-zoom"),
        QStringLiteral("Show the portrait zoom view over a generated portrait, zoomed to 2.5."));
    parser.addOption(portraitZoomOption);
    const QCommandLineOption annotationOption(QStringLiteral("annotation-canvas"),
        QStringLiteral("Show the annotation canvas with sample layers at zoom 2."));
    parser.addOption(annotationOption);
    const QCommandLineOption errorAlert(QStringLiteral("error-alert"),
        QStringLiteral("Show the alert of a run that failed with a library's own words."));
    parser.addOption(errorAlert);
    // Ends the program itself for --help and for unknown options, so nothing below runs in those
    // cases.
    parser.process(app);

    SharedImageProcessingContext::configureDecoding();
    SystemSymbols::useBundledTheme();
    // A fixed style and light palette make the screens look alike whatever the desktop's theme.
    // This comes before any widget is made, so they all start with it.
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
    if (parser.isSet(portraitCanvasOption)) {
        // The pointer is declared after the application object, so the view is deleted first when
        // main returns; a widget must not outlive its QApplication. The two modes below rely on
        // the same order.
        std::unique_ptr<QWidget> view(portraitCanvas());
        return QApplication::exec();
    }
    if (parser.isSet(annotationOption)) {
        std::unique_ptr<QWidget> view(annotationCanvas());
        return QApplication::exec();
    }
    if (parser.isSet(portraitZoomOption)) {
        std::unique_ptr<QWidget> view(portraitZoomView());
        return QApplication::exec();
    }
    if (parser.isSet(photoPreview)) {
        // The order of these locals matters. They are destroyed in reverse, so the preview goes
        // first, then the selection and the index it was given, and the folder with the pictures
        // and index.sqlite is removed last.
        QTemporaryDir folder;
        writeSampleLibrary(folder.filePath(QStringLiteral("library")));
        PhotoLibraryIndex index(
            folder.filePath(QStringLiteral("library")), folder.filePath(QStringLiteral("index.sqlite")));
        // Runs once the files are written and before the preview is built, so that the index knows
        // the samples the preview asks for.
        index.refresh();
        QSet<QString> selection {QStringLiteral("sample-2.jpg")};
        // Assets are named by their file names in the library folder, so the list must match what
        // writeSampleLibrary writes. sample-live.mov is left out because it belongs to
        // sample-live.jpg.
        PhotoLibraryAssetPreview preview(index,
            {parser.value(previewStart),
                {QStringLiteral("sample-1.jpg"), QStringLiteral("sample-2.jpg"), QStringLiteral("sample-3.jpg"),
                    QStringLiteral("sample-movie.mp4"), QStringLiteral("sample-live.jpg"),
                    QStringLiteral("sample-portrait.mp4"), QStringLiteral("sample-damaged.mp4")}},
            &selection);
        if (!parser.isSet(previewOwnSize)) {
            preview.move(0, 0);
            preview.resize(1400, 900);
        }
        preview.show();
        return QApplication::exec();
    }
    const QColor tint = AppTheme::accent(ToolCategory::enhancement);
    ToolWaitHost host(sampleScreen(tint));
    host.setWindowTitle(QStringLiteral("Tool screen kit"));
    if (parser.isSet(errorAlert)) {
        // The error is wrapped without being thrown, so it takes the path of a caught exception
        // and the alert shows how a library's own message is presented.
        const ProcessingError failure
            = ProcessingError::from(std::make_exception_ptr(std::runtime_error("No space left on device")));
        new ProcessingErrorView(
            failure, {}, [](UsageAnalyticsKind, const std::optional<QString> &) {}, &host);
    } else if (!parser.isSet(noWait)) {
        // The sample values agree with each other: 12 of 26 is about 0.46. This branch is skipped
        // for --error-alert even without --no-wait, so the overlay never covers the alert.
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
