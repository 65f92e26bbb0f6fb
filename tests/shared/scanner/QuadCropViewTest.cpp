// The crop editor's canvas geometry, its drawing, and the editor on the offscreen platform
// with a generated photo of a page and the real detector and transformer.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/scanner/BookPageCropGuide.h"
#include "shared/scanner/QuadCropCanvas.h"
#include "shared/scanner/QuadCropGeometry.h"
#include "shared/scanner/QuadCropView.h"
#include "support/SyntheticPagePhoto.h"
#include "support/TestEnvironment.h"

namespace {

// Upper limit for a single wait. The waits return as soon as their condition holds, so a large
// value costs time only when a test fails.
constexpr int cropViewTimeoutMs = 60'000;

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at)
{
    // Qt reports the buttons held after the event, so a release carries none, while a press and a
    // move carry the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Finds a child by object name, as a button unless another type is given. A missing child fails
// the test without stopping it, and null is still returned, so a caller that wants to stop there
// has to assert on the result.
template <typename Widget = QAbstractButton> Widget *quadCropViewChild(QWidget *parent, const QString &name)
{
    auto *widget = parent->findChild<Widget *>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

SyntheticPagePhoto::Photo pagePhoto()
{
    // The corners are fractions of the photo's width and height, clockwise from the top left. The
    // detection test compares the found outline with them in the same order.
    SyntheticPagePhoto::Options options;
    options.corners
        = std::array<QPointF, 4> {QPointF(0.19, 0.19), QPointF(0.82, 0.2), QPointF(0.81, 0.81), QPointF(0.18, 0.8)};
    return SyntheticPagePhoto::make(11, options);
}

} // namespace

TEST(QuadCropGeometryTest, ImageRectangle)
{
    // The image is scaled to fit and centred: 3000 by 4000 in 600 by 600 takes the smaller scale,
    // 0.15, giving 450 by 600 with (600 - 450) / 2 = 75 on the left. An image without width yields
    // the whole canvas.
    const struct
    {
        QSizeF image;
        QSizeF canvas;
        QRectF expected;
    } cases[] = {
        {{3000, 4000}, {600, 600}, {75, 0, 450, 600}},
        {{4000, 2000}, {600, 600}, {0, 150, 600, 300}},
        {{0, 4000}, {600, 500}, {0, 0, 600, 500}},
        {{3000, 4000}, {0, 500}, {0, 0, 0, 500}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuadCropGeometry::imageRect(c.image, c.canvas), c.expected);
    // 300 lies 225 into a width of 450, hence 0.5. A rectangle without width has nothing to divide
    // by, so the whole point becomes (0, 0), even though its height alone would give 300 / 500 =
    // 0.6.
    EXPECT_EQ(QuadCropGeometry::toNormalizedPoint({300, 300}, {75, 0, 450, 600}), QPointF(0.5, 0.5));
    EXPECT_EQ(QuadCropGeometry::toNormalizedPoint({300, 300}, {0, 0, 0, 500}), QPointF(0, 0));
}

TEST(QuadCropGeometryTest, MagnifierPlacement)
{
    const QSizeF canvas(600, 700);
    // The magnifier's centre sits 95 above the corner, or 95 below it while the corner's y is
    // under 160; 159 and 160 pin down that switch. Sideways it stays 67 away from either edge, so
    // on a width of 600 a corner at 598 gives 533.
    const struct
    {
        QPointF corner;
        QPointF center;
    } cases[] = {
        {{300, 100}, {300, 195}},
        {{300, 159}, {300, 254}},
        {{300, 160}, {300, 65}},
        {{300, 600}, {300, 505}},
        {{2, 400}, {67, 305}},
        {{598, 400}, {533, 305}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuadCropGeometry::magnifierCenter(c.corner, canvas), c.center);
}

TEST(QuadCropCanvasTest, DimsEverythingOutsideTheOutline)
{
    QImage white(300, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    const DocumentQuad inset {{0.06, 0.06}, {0.94, 0.06}, {0.94, 0.94}, {0.06, 0.94}};
    QuadCropState state(QuadCropState::Opening::image(
                            white, inset, DocumentFilterMode::original, QUuid::createUuid(), ScanMode::document),
        {});
    QuadCropCanvas canvas(state);
    canvas.resize(600, 600);
    EXPECT_EQ(canvas.imageRect(), QRectF(75, 0, 450, 600));
    // Drawn over white, so a dimmed pixel shows as grey.
    QImage drawn(600, 600, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // Empty render flags leave out the window background and child widgets, so the white fill
    // remains wherever the canvas itself paints nothing.
    canvas.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    // The image covers x from 75 to 525, and the outline's 6 percent inset is 27 pixels across and
    // 24 down. So x = 88 lies on the image but outside the outline, which starts at 102, and x =
    // 115 lies just inside; y = 15 is above its top edge at 24.
    const struct
    {
        const char *name;
        QPoint at;
        bool dimmed;
    } probes[] = {
        {"left band", {30, 300}, true},
        {"right band", {570, 300}, true},
        {"image outside the outline", {88, 300}, true},
        {"image above the outline", {300, 15}, true},
        {"inside the outline", {300, 300}, false},
        {"inside near its edge", {115, 300}, false},
    };
    for (const auto &p : probes) {
        SCOPED_TRACE(p.name);
        const int grey = qGray(drawn.pixel(p.at));
        // A dimmed pixel has to land between 114 and 130, a little under half of white's 255.
        // Inside the outline it is enough to stay above 200.
        if (p.dimmed)
            EXPECT_NEAR(grey, 122, 8);
        else
            EXPECT_GT(grey, 200);
    }
}

// Gives each editor a shown parent window to fill. A view that a test does not delete itself is
// destroyed with that window, after TearDown has run.
class QuadCropViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.resize(900, 1100);
        m_host.show();
    }

    // Waits for jobs still in the shared pool, so that work started by one test does not run on
    // into the next.
    void TearDown() override { BackgroundCall::sharedPool().waitForDone(cropViewTimeoutMs); }

    QWidget m_host;
    // Counts callbacks that must not run; the tests that use it expect 0 at the end.
    int m_calls = 0;
};

// Walks one page through the whole editor: no outline is passed in, so it is detected first, then
// a corner is dragged and put back, the page is turned and confirmed. The steps build on each
// other, since the final aspect check needs the outline back in place.
TEST_F(QuadCropViewTest, DetectsDragsRotatesAndReturnsThePage)
{
    const SyntheticPagePhoto::Photo photo = pagePhoto();
    std::optional<ScannedDocumentPage> returned;
    const QUuid id = QUuid::createUuid();
    auto *view = new QuadCropView(
        photo.image, std::nullopt, DocumentFilterMode::original, id, ScanMode::document,
        [&](const ScannedDocumentPage &page) { returned = page; }, nullptr, [this] { ++m_calls; }, &m_host);
    view->show();
    QuadCropState &state = view->state();
    EXPECT_EQ(view->geometry(), m_host.rect());
    EXPECT_TRUE(state.isDetecting());
    const auto *busy = quadCropViewChild<QLabel>(view, QStringLiteral("scanner.crop.busy.text"));
    EXPECT_EQ(busy->text(), AppLocalization::string(QStringLiteral("scan.crop.detecting")));
    EXPECT_TRUE(quadCropViewChild<QWidget>(view, QStringLiteral("scanner.crop.busy"))->isVisible());
    // The retake callback is null here and there is no retake button; the test that closes during
    // detection passes one and finds the button.
    EXPECT_EQ(view->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.retake")), nullptr);
    EXPECT_FALSE(quadCropViewChild(view, QStringLiteral("scanner.crop.spine.guide"))->isVisible());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isDetecting(); }, cropViewTimeoutMs));
    EXPECT_FALSE(quadCropViewChild<QWidget>(view, QStringLiteral("scanner.crop.busy"))->isVisible());
    const DocumentQuad &quad = state.quad();
    const std::array<QPointF, 4> truth = *photo.corners;
    const QPointF corners[] = {quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft};
    for (std::size_t i = 0; i < 4; ++i) {
        // The tolerance is in fractions of the photo: a true x of 0.19 accepts 0.17 to 0.21.
        EXPECT_NEAR(corners[i].x(), truth.at(i).x(), 0.02) << i;
        EXPECT_NEAR(corners[i].y(), truth.at(i).y(), 0.02) << i;
    }
    EXPECT_EQ(state.haptics().count(HapticFeedback::Event::medium), 1);

    // A handle follows the mouse, the magnifier shows, and the corner goes back where it was.
    QuadCropCanvas *canvas = view->canvas();
    const QPointF start = QuadCropGeometry::toCanvasPoint(quad.topRight, canvas->imageRect());
    // Rounding to a whole pixel puts the press up to half a pixel off the corner on each axis.
    // While dragged, the corner takes the pointer's position, so the check below counts from the
    // rounded point and not from the exact start.
    const QPointF grabbed = start.toPoint();
    sendMouse(canvas, QEvent::MouseButtonPress, grabbed);
    sendMouse(canvas, QEvent::MouseMove, grabbed + QPointF(-40, 30));
    EXPECT_EQ(state.activeCorner(), QuadCropState::CornerPosition::topRight);
    EXPECT_TRUE(canvas->magnifierCenter().has_value());
    EXPECT_NEAR(
        QuadCropGeometry::toCanvasPoint(state.quad().topRight, canvas->imageRect()).x(), grabbed.x() - 40, 1e-6);
    // Going back before the release leaves the detected outline in place to within that rounding.
    // Released 40 pixels away, the corner would skew the correction and spoil the aspect compared
    // at the end.
    sendMouse(canvas, QEvent::MouseMove, grabbed);
    sendMouse(canvas, QEvent::MouseButtonRelease, grabbed);
    EXPECT_FALSE(state.activeCorner().has_value());
    EXPECT_FALSE(canvas->magnifierCenter().has_value());
    // The count covers the press, both moves and the release, so not every mouse event gives a
    // light tap.
    EXPECT_EQ(state.haptics().count(HapticFeedback::Event::light), 2);

    quadCropViewChild(view, QStringLiteral("scanner.crop.rotate"))->click();
    EXPECT_EQ(state.scanRotation(), 1);
    quadCropViewChild(view, QStringLiteral("scanner.crop.done"))->click();
    // The label that announced the detection is reused. Its text is read before events are
    // processed again, so it has to change within the click itself.
    EXPECT_EQ(busy->text(), AppLocalization::string(QStringLiteral("scan.crop.correcting")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned.has_value(); }, cropViewTimeoutMs));
    EXPECT_EQ(returned->id, id);
    EXPECT_EQ(returned->scanRotation, 1);
    // The raw image comes back turned as well, with width and height swapped, and not merely with
    // the rotation noted beside it.
    EXPECT_EQ(returned->rawImage.size(), photo.image.size().transposed());
    // The page turned a quarter: its height over its width is the printed page's aspect.
    const QImage &processed = returned->processedImage;
    const double aspect = double(processed.height()) / processed.width();
    // The ratio is width over height because of the quarter turn: a printed page of 600 by 800
    // comes out 800 wide and 600 high, and 600 / 800 is 0.75 both ways. The result may differ by 3
    // percent.
    const double printed = double(photo.page.width()) / photo.page.height();
    EXPECT_NEAR(aspect / printed, 1, 0.03);
    EXPECT_EQ(m_calls, 0);
    delete view;
}

// A page that cannot be finished keeps the editor open and says so in the inline error card
// under the filters; the next try clears it. One that cannot be straightened finishes uncorrected.
TEST_F(QuadCropViewTest, APageThatCannotBeFinishedShowsTheInlineErrorCard)
{
    const SyntheticPagePhoto::Photo photo = pagePhoto();
    // Atomic and shared, because the filter may read it on another thread while the test changes
    // it, and copies of the workers may outlive this scope.
    auto fails = std::make_shared<std::atomic<bool>>(true);
    QuadCropState::Workers workers = QuadCropState::Workers::standard();
    // The capture copies the standard filter before the assignment replaces it, so once the flag
    // is cleared the call goes to the real filter and not back into this lambda.
    workers.filter = [fails, filter = workers.filter](DocumentFilterMode mode, const QImage &image) {
        if (*fails)
            throw std::runtime_error("filter");
        return filter(mode, image);
    };
    // An empty result means the page could not be straightened. That is not an error as a throwing
    // filter is: the editor goes on with the uncorrected image.
    workers.correct = [](const QImage &, const DocumentQuad &) -> std::optional<QImage> { return std::nullopt; };
    int confirmed = 0;
    QSize finished;
    auto *view = new QuadCropView(
        photo.image, std::nullopt, DocumentFilterMode::original, QUuid::createUuid(), ScanMode::document,
        [&](const ScannedDocumentPage &page) {
            ++confirmed;
            finished = page.processedImage.size();
        },
        nullptr, [] {}, &m_host, QImageIOHandler::TransformationNone, workers);
    view->show();
    auto *error = quadCropViewChild<InlineErrorCard>(view, QStringLiteral("scanner.crop.error"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isDetecting(); }, cropViewTimeoutMs));

    quadCropViewChild(view, QStringLiteral("scanner.crop.done"))->click();
    // The exception thrown in the filter has to arrive as an error in the state. The card then
    // shows the generic failure text, not the exception's own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().error().has_value(); }, cropViewTimeoutMs));
    EXPECT_TRUE(error->isVisible());
    const QString text = ProcessingError::genericFailure().errorDescription();
    EXPECT_EQ(error->textLabel()->text(), text);
    EXPECT_EQ(error->accessibleName(), text);
    EXPECT_TRUE(error->textLabel()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_EQ(confirmed, 0);

    *fails = false;
    quadCropViewChild(view, QStringLiteral("scanner.crop.done"))->click();
    // Checked before the event loop runs again, so the card has to be hidden by the click and not
    // by the result that follows.
    EXPECT_FALSE(error->isVisible()) << "a new try clears the error";
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed == 1; }, cropViewTimeoutMs));
    EXPECT_EQ(finished, view->state().rawImage().size()) << "the page that could not be straightened, uncorrected";
    delete view;
}

TEST_F(QuadCropViewTest, ClosingDuringDetectionCallsNothing)
{
    auto *view = new QuadCropView(
        pagePhoto().image, std::nullopt, DocumentFilterMode::shadowRemoval, QUuid::createUuid(), ScanMode::document,
        [this](const QImage &) { ++m_calls; }, [this] { ++m_calls; }, [this] { ++m_calls; }, &m_host);
    view->show();
    EXPECT_TRUE(view->state().isDetecting());
    EXPECT_NE(view->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.retake")), nullptr);
    // The order matters: the view goes while detection is under way, the pool then finishes the
    // job, and processing events delivers any answer it queued. Checking the count sooner could
    // miss a late callback.
    delete view;
    BackgroundCall::sharedPool().waitForDone(cropViewTimeoutMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_calls, 0);
}

TEST_F(QuadCropViewTest, MarksTheSpineWithTaps)
{
    const SyntheticPagePhoto::Photo photo = pagePhoto();
    // An outline is passed in, so the test starts without waiting for a detection. The unique
    // pointer deletes the view before the host window, which then no longer has it as a child.
    auto view = std::make_unique<QuadCropView>(
        photo.image, BookPageCropGuide::suggestedQuad(ScanMode::leftPage), DocumentFilterMode::original,
        QUuid::createUuid(), ScanMode::leftPage, [this](const ScannedDocumentPage &) { ++m_calls; }, nullptr,
        [this] { ++m_calls; }, &m_host);
    view->show();
    QuadCropState &state = view->state();
    QAbstractButton *spine = quadCropViewChild(view.get(), QStringLiteral("scanner.crop.spine.guide"));
    ASSERT_TRUE(spine->isVisible());
    spine->click();
    ASSERT_TRUE(state.isMarkingSpine());
    EXPECT_FALSE(quadCropViewChild(view.get(), QStringLiteral("scanner.crop.done"))->isEnabled());
    const auto *hint = quadCropViewChild<QLabel>(view.get(), QStringLiteral("scanner.crop.spine.hint"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), AppLocalization::string(QStringLiteral("scan.crop.spine.top")));

    QuadCropCanvas *canvas = view->canvas();
    const QRectF rect = canvas->imageRect();
    // A tap on a handle marks the spine instead of moving the handle.
    const DocumentQuad before = state.quad();
    const QPointF onHandle = QuadCropGeometry::toCanvasPoint(before.topRight, rect).toPoint();
    sendMouse(canvas, QEvent::MouseButtonPress, onHandle);
    sendMouse(canvas, QEvent::MouseButtonRelease, onHandle);
    // The first tap is only remembered. The outline stays as it was until the second tap supplies
    // the lower end of the spine.
    ASSERT_TRUE(state.markedSpineTop().has_value());
    EXPECT_EQ(state.quad(), before);
    EXPECT_EQ(hint->text(), AppLocalization::string(QStringLiteral("scan.crop.spine.bottom")));
    EXPECT_EQ(quadCropViewChild<QWidget>(canvas, QStringLiteral("scanner.crop.spine.area"))->accessibleName(),
        AppLocalization::string(QStringLiteral("scan.crop.spine.bottom")));
    // On a left page the spine is the right edge, so the two taps set the right corners and leave
    // the top left one alone. The tolerance of 0.01 takes up the rounding to whole pixels.
    const QPointF bottom = QuadCropGeometry::toCanvasPoint({0.47, 0.95}, rect).toPoint();
    sendMouse(canvas, QEvent::MouseButtonPress, bottom);
    sendMouse(canvas, QEvent::MouseButtonRelease, bottom);
    EXPECT_FALSE(state.isMarkingSpine());
    EXPECT_NEAR(state.quad().bottomRight.y(), 0.95, 0.01);
    EXPECT_EQ(state.quad().topLeft, before.topLeft);
    EXPECT_TRUE(quadCropViewChild(view.get(), QStringLiteral("scanner.crop.done"))->isEnabled());

    // After a turn the spine guide is no longer offered, while the rest of the editor stays open
    // and has called nothing back.
    quadCropViewChild(view.get(), QStringLiteral("scanner.crop.rotate"))->click();
    EXPECT_FALSE(spine->isVisible());
    EXPECT_EQ(m_calls, 0);
}

TEST_F(QuadCropViewTest, WindowShortcutsDoNotReachTheScreenBelow)
{
    // The first key press shows that the shortcut fires when nothing covers the host. Without it,
    // an unchanged count later could simply mean that the shortcut never worked.
    int escapes = 0;
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &m_host);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &m_host, [&] { ++escapes; });
    m_host.activateWindow();
    // Qt triggers a window shortcut only in the active window, so the key must not be sent
    // earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    QTest::keyClick(&m_host, Qt::Key_Escape);
    ASSERT_EQ(escapes, 1);

    auto view = std::make_unique<QuadCropView>(
        pagePhoto().image, BookPageCropGuide::suggestedQuad(ScanMode::document), DocumentFilterMode::original,
        QUuid::createUuid(), ScanMode::document, [this](const ScannedDocumentPage &) { ++m_calls; }, nullptr,
        [this] { ++m_calls; }, &m_host);
    view->show();
    // The view has to take the focus by itself once shown. It lies in the same window as the
    // shortcut, so Escape would still trigger that if the view let it through; nor may the key
    // close the editor, as the count of callbacks shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }, TestEnvironment::eventWaitMs));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(m_calls, 0);
}

TEST_F(QuadCropViewTest, OpensOnTheLeftPageOfAnOpenBook)
{
    const SyntheticPagePhoto::Book book = SyntheticPagePhoto::book(4);
    // Both pages of the book are in the picture, and left page mode must settle on the left one
    // instead of outlining the whole spread.
    auto *view = new QuadCropView(
        book.image, std::nullopt, DocumentFilterMode::original, QUuid::createUuid(), ScanMode::leftPage,
        [](const ScannedDocumentPage &) {}, nullptr, [] {}, &m_host);
    view->show();
    QuadCropState &state = view->state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isDetecting(); }, cropViewTimeoutMs));
    const DocumentQuad &quad = state.quad();
    const QPointF corners[] = {quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x(), book.leftPage.at(i).x(), 0.03) << i;
        EXPECT_NEAR(corners[i].y(), book.leftPage.at(i).y(), 0.03) << i;
    }
}

TEST_F(QuadCropViewTest, HandlesAndButtonsAreNamedControlsAndArrowKeysMoveACorner)
{
    const SyntheticPagePhoto::Photo photo = pagePhoto();
    auto *view = new QuadCropView(
        photo.image, std::nullopt, DocumentFilterMode::original, QUuid::createUuid(), ScanMode::document,
        [](const ScannedDocumentPage &) {}, nullptr, [] {}, &m_host);
    view->show();
    QuadCropState &state = view->state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isDetecting(); }, cropViewTimeoutMs));

    // Every shown control reaches assistive tools as a named button (a toggle for the filters), the handles included.
    QStringList handles;
    // Held in a std::function so that the lambda can call itself by name. Nodes that are not
    // visible buttons are not checked, but their children are still visited.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        auto *widget = qobject_cast<QWidget *>(node->object());
        if (widget && widget->isVisibleTo(view) && qobject_cast<QAbstractButton *>(widget)) {
            EXPECT_TRUE(node->role() == QAccessible::Button || node->role() == QAccessible::CheckBox)
                << widget->objectName().toStdString();
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty()) << widget->objectName().toStdString();
            if (widget->objectName().startsWith(QLatin1String("scanner.crop.handle.")))
                handles << node->text(QAccessible::Name);
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(view));
    // A screen reader's toggle on a filter takes it as a click does.
    QAccessibleInterface *grayscale = QAccessible::queryAccessibleInterface(view->findChild<QAbstractButton *>(
        QStringLiteral("scan-filter-") + DocumentFilterModes::rawValue(DocumentFilterMode::grayscale)));
    ASSERT_TRUE(grayscale && grayscale->actionInterface());
    // The action goes through the accessibility interface without a mouse event, and the state
    // must have the new filter as soon as it returns.
    grayscale->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state.selectedFilter(), DocumentFilterMode::grayscale);
    QStringList corners;
    for (QuadCropState::CornerPosition corner : QuadCropState::allCorners)
        corners << QuadCropState::cornerTitle(corner);
    // Lists are compared in order, so a screen reader has to meet the handles in the same sequence
    // as allCorners, not just find all of them.
    EXPECT_EQ(handles, corners);

    // A handle takes the focus by the keyboard, tells where its corner lies and moves with the arrows.
    auto *handle = quadCropViewChild<QAbstractButton>(view, QStringLiteral("scanner.crop.handle.topLeft"));
    EXPECT_TRUE(handle->focusPolicy() & Qt::TabFocus);
    handle->setFocus(Qt::TabFocusReason);
    const QPointF before = state.quad().topLeft;
    // Positions are read out as whole percent: 0.187 becomes 19.
    const auto percent = [](double value) { return qint64(std::lround(value * 100)); };
    EXPECT_EQ(QAccessible::queryAccessibleInterface(handle)->text(QAccessible::Description),
        AppLocalization::format(
            QStringLiteral("scan.crop.handle.position.format"), {percent(before.x()), percent(before.y())}));
    // A plain arrow moves the corner by 0.01 of the image and one with Shift by 0.001, so right,
    // down and Shift with down add 0.01 to x and 0.011 to y.
    QTest::keyClick(handle, Qt::Key_Right);
    QTest::keyClick(handle, Qt::Key_Down);
    QTest::keyClick(handle, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(state.quad().topLeft.x(), before.x() + 0.01, 1e-9);
    EXPECT_NEAR(state.quad().topLeft.y(), before.y() + 0.011, 1e-9);
    // The description follows the corner: from a y of 0.19 it would go from 19 to 20 percent, as
    // 0.201 is rounded.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(handle)->text(QAccessible::Description),
        AppLocalization::format(QStringLiteral("scan.crop.handle.position.format"),
            {percent(before.x() + 0.01), percent(before.y() + 0.011)}));
    // The focus stays on the handle after the moves, so further arrow keys go on moving the same
    // corner.
    EXPECT_EQ(QApplication::focusWidget(), handle);
    delete view;
}
