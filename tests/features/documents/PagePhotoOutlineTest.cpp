// One large photographed page through every place that looks for a page: the crop editor's
// Auto Detect, the camera scanner's album import, the ID import sheet's loader, the batch
// correction's page step and live tracking all find the same outline.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/threading/BackgroundCall.h"
#include "features/documents/scan/ScanImportLoader.h"
#include "features/documents/scancorrect/ScanCorrectionPageStep.h"
#include "shared/scanner/DocumentScannerContainerView.h"
#include "shared/scanner/LiveQuadTracker.h"
#include "shared/scanner/QuadCropView.h"
#include "platform/media/FakeCameraBackend.h"
#include "support/SyntheticPagePhoto.h"

namespace {

// Sends one synthetic page photo with known corners through five detection routes and compares the
// outlines. The crop editor and the album import are driven through real widgets and waited on,
// while the ID import, the batch correction and the live detector are called directly. The
// editor's outline is held against the generated truth and then serves as the reference for the
// other four. Corners are compared as fractions of the image, so routes that decode at different
// sizes remain comparable. The constant limits each wait, in milliseconds.
constexpr int outlineWaitMs = 14000;

// Puts the corners in a fixed order, clockwise from the top left, so two quads can be compared
// index by index even if their detectors listed the corners differently.
std::array<QPointF, 4> outlineCorners(const DocumentQuad &quad, const QSize &size)
{
    const DocumentQuad ordered = quad.orderedForImage(size);
    return {ordered.topLeft, ordered.topRight, ordered.bottomRight, ordered.bottomLeft};
}

// The Auto Detect button of an editor that opened on the mode's suggested outline, pressed.
std::optional<DocumentQuad> autoDetected(const QImage &photo)
{
    QWidget host;
    host.resize(700, 900);
    // The host is the parent and deletes the editor when the function returns.
    auto *view = new QuadCropView(
        photo, DocumentQuad::fullImage(), DocumentFilterMode::original, QUuid::createUuid(), ScanMode::document,
        [](const ScannedDocumentPage &) {}, nullptr, [] {}, &host);
    host.show();
    auto *button = view->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.auto-detect"));
    if (!button)
        return std::nullopt;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    if (!accessible || !accessible->actionInterface())
        return std::nullopt;
    // Read before the press, so the wait can tell a new outline from the one the editor opened
    // with. Idle alone would not do, as it may hold before detection starts.
    const std::uint64_t revision = view->state().quadRevision();
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const bool changed = QTest::qWaitFor(
        [&] { return !view->state().isDetecting() && view->state().quadRevision() != revision; }, outlineWaitMs);
    return changed ? std::optional(view->state().quad()) : std::nullopt;
}

// The camera scanner's album button with the photo picked: the editor opens and looks for the page.
std::optional<DocumentQuad> albumImported(const QString &path)
{
    DocumentScannerContainerView::Environment environment;
    // A fake camera lets the session reach its running state without hardware.
    environment.makeCamera = [] {
        auto camera = std::make_unique<FakeCameraBackend>(FakeCameraBackend::Options {});
        camera->setPhoto(QImage(QSize(300, 400), QImage::Format_RGB32));
        return camera;
    };
    // The session's own detector never finds a page, so an outline can come only from the imported
    // photo.
    environment.session.detect = [](const QImage &, ScanMode, bool) { return std::optional<DocumentQuad>(); };
    DocumentScannerContainerView screen(
        DocumentFilterMode::original, [](const std::vector<ScannedDocumentPage> &) {}, [] {},
        [](const std::exception_ptr &) {}, nullptr, environment);
    screen.resize(700, 900);
    screen.show();
    // The import is made only once the session runs, as it would be from the live screen.
    if (!QTest::qWaitFor([&] { return screen.session() && screen.session()->isRunning(); }, outlineWaitMs))
        return std::nullopt;
    screen.importPhoto(path);
    const bool found = QTest::qWaitFor(
        [&] {
            // The editor is tested for null before its state is read, because it exists only after
            // the import has opened it. A revision above 0 shows that the outline has been set
            // since opening.
            return screen.state() == DocumentScannerContainerView::State::editing && screen.cropEditor()
                && !screen.cropEditor()->state().isDetecting() && screen.cropEditor()->state().quadRevision() > 0;
        },
        outlineWaitMs);
    return found ? std::optional(screen.cropEditor()->state().quad()) : std::nullopt;
}

TEST(PagePhotoOutlineTest, EveryEntryPointFindsOneOutlineOnALargePhoto)
{
    // A phone-sized photo, larger than the ID import's and the batch correction's decoding bounds.
    SyntheticPagePhoto::Options options;
    options.size = QSize(1200, 1600);
    options.corners = {{{0.14, 0.12}, {0.83, 0.16}, {0.87, 0.86}, {0.11, 0.83}}};
    const SyntheticPagePhoto::Photo generated = SyntheticPagePhoto::make(11, options);
    // Both sides grow threefold, 1200 to 3600 and 1600 to 4800, so the fractional corners still
    // hold: the top left at 0.14, 0.12 lies near pixel 504, 576.
    const QImage large = generated.image.scaled(3600, 4800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.jpg"));
    ASSERT_TRUE(large.save(path, "JPEG", 92));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    // Makes sure the editor and the live detector get the full-size picture, not a reduced one.
    ASSERT_EQ(decoded.size(), QSize(3600, 4800));

    const QList<ScannedDocumentPage> imported = ScanImportLoader::loadPages({path});
    ASSERT_EQ(imported.size(), 1);
    const std::optional<DocumentQuad> batch
        = ScanCorrectionPageStep::detectPage(ScanCorrectionPageStep::loadBoundedImage(path));
    const std::optional<DocumentQuad> live = LiveQuadTracker::pageDetector()(decoded, ScanMode::document, true);
    const std::optional<DocumentQuad> editor = autoDetected(decoded);
    const std::optional<DocumentQuad> album = albumImported(path);
    // Lets jobs still running in the shared pool finish after their views are gone, so none runs
    // on into the comparison.
    BackgroundCall::sharedPool().waitForDone(outlineWaitMs);
    ASSERT_TRUE(batch && live && editor && album);

    const std::array<QPointF, 4> reference = outlineCorners(*editor, decoded.size());
    const auto &truth = *generated.corners;
    // A distance of 0.02 is the allowance against the truth, for instance 72 pixels of the 3600
    // across.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::hypot(reference[i].x() - truth[i].x(), reference[i].y() - truth[i].y()), 0.02) << i;
    const std::pair<const char *, DocumentQuad> others[] = {
        {"album import", *album},
        {"ID import", imported.first().quad},
        {"batch correction", *batch},
        {"live tracking", *live},
    };
    // The routes must agree ten times more closely with each other than with the truth: 0.002 per
    // axis is 7.2 pixels across and 9.6 down.
    for (const auto &[name, quad] : others) {
        const std::array<QPointF, 4> corners = outlineCorners(quad, decoded.size());
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i].x(), reference[i].x(), 0.002) << name << " corner " << i;
            EXPECT_NEAR(corners[i].y(), reference[i].y(), 0.002) << name << " corner " << i;
        }
    }
}

} // namespace
