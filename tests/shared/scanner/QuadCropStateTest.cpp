// The crop editor's rules on its state object, with image work the test holds and lets go.
#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/scanner/BookPageCropGuide.h"
#include "shared/scanner/QuadCropState.h"
#include "QuadCropTestWorkers.h"
#include "QuadTestSupport.h"

namespace {

using Corner = QuadCropState::CornerPosition;
using Haptic = HapticFeedback::Event;

// An upper bound for waits that return as soon as their condition holds, so a passing run does not
// pay for its length.
constexpr int cropStateTimeoutMs = 30'000;

// No two corners share a coordinate, so a mix-up of corners or axes shows in a comparison.
const DocumentQuad quadCropStateFound {{0.2, 0.15}, {0.8, 0.18}, {0.78, 0.85}, {0.22, 0.82}};

// Each call paints a new image with a cache key of its own, which lets tests tell by key whether
// two images share their pixels. The default size is not square, so a quarter turn shows as 60 by
// 80.
QImage quadCropStatePhoto(const QSize &size = {80, 60})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 110, 130));
    // The painter is a temporary that ends with this statement, so it no longer holds the image
    // when that is returned.
    QPainter(&image).fillRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2, Qt::white);
    return image;
}

// Lets queued results that are already on their way land.
void quadCropStateSettle()
{
    // Waiting for the pool comes before handling events, so that results posted by finished work
    // can be delivered. The rounds repeat because a delivered result may start more work. A job
    // still held makes a round wait its full second, so tests open the filters first.
    for (int i = 0; i < 5; ++i) {
        BackgroundCall::sharedPool().waitForDone(1000);
        QCoreApplication::processEvents();
    }
}

// Work runs through m_workers, which holds it until the test lets go: a detection ends with
// release(), a filter once its mode is opened. Tests can therefore act on the editor while work is
// pending. What the editor reports is collected in the lists below.
class QuadCropStateTest : public ::testing::Test
{
protected:
    // Without a quad the editor starts from the mode's suggested outline and detects once it has
    // appeared. With one it keeps that outline.
    std::unique_ptr<QuadCropState> open(ScanMode mode, const std::optional<DocumentQuad> &quad = std::nullopt,
        DocumentFilterMode filter = DocumentFilterMode::original)
    {
        return std::make_unique<QuadCropState>(
            QuadCropState::Opening::image(quadCropStatePhoto(), quad, filter, m_pageID, mode), callbacks(),
            m_workers.workers());
    }

    QuadCropState::Callbacks callbacks()
    {
        // The callbacks write into this fixture's lists, and m_calls joins them in one sequence so
        // that their order can be checked too.
        QuadCropState::Callbacks c;
        c.onConfirmPage = [this](const ScannedDocumentPage &page) {
            m_pages.push_back(page);
            m_calls.push_back(QStringLiteral("page"));
        };
        c.onConfirm = [this](const QImage &image) {
            m_images.push_back(image);
            m_calls.push_back(QStringLiteral("image"));
        };
        c.onRetake = [this] { m_calls.push_back(QStringLiteral("retake")); };
        c.onCancel = [this] { m_calls.push_back(QStringLiteral("cancel")); };
        return c;
    }

    // The number is the total since the workers were made, not the number of further calls. The
    // comparison is exact, so one detection too many fails as well.
    void waitForDetection(int calls = 1)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_workers.detection->calls == calls; }, cropStateTimeoutMs));
    }

    void TearDown() override
    {
        // Held filters must be let go before the pool is waited for, and both must happen while
        // m_workers still exists. A test's own editor is already gone here, so late results have
        // to cope with that.
        m_workers.filters->openAll();
        quadCropStateSettle();
    }

    QuadCropTestWorkers m_workers;
    QUuid m_pageID = QUuid::createUuid();
    std::vector<ScannedDocumentPage> m_pages;
    std::vector<QImage> m_images;
    QStringList m_calls;
};

} // namespace

TEST_F(QuadCropStateTest, OpensAnImageWithTheModesOutlineAndDetects)
{
    const auto state = open(ScanMode::leftPage);
    EXPECT_EQ(state->quad(), BookPageCropGuide::suggestedQuad(ScanMode::leftPage));
    EXPECT_TRUE(state->shouldAutoDetectOnAppear());
    // Equal keys mean that the unfiltered photo is shown as it is, without a copy being made.
    EXPECT_EQ(state->displayImage().cacheKey(), state->rawImage().cacheKey());
    // Detection begins when the editor appears, not when it is constructed.
    state->appeared();
    EXPECT_TRUE(state->isDetecting());
    waitForDetection();
    EXPECT_EQ(m_workers.detection->mode, ScanMode::leftPage);
    m_workers.detection->release(quadCropStateFound);
    // The answer takes effect within release(), so no wait is needed before checking it.
    EXPECT_FALSE(state->isDetecting());
    EXPECT_EQ(state->quad(), quadCropStateFound);
    EXPECT_EQ(state->quadRevision(), 1U);
    EXPECT_EQ(state->haptics().count(Haptic::medium), 1);

    // A given outline is kept and nothing is detected.
    const auto given = open(ScanMode::document, quadCropStateFound);
    given->appeared();
    EXPECT_FALSE(given->isDetecting());
    EXPECT_EQ(given->quad(), quadCropStateFound);
}

TEST_F(QuadCropStateTest, OpensAPage)
{
    const struct
    {
        // Quarter turns as stored in the page. They are brought into 0 to 3: 5 becomes 1, 4
        // becomes 0, and -3 becomes 1, where a plain remainder would leave -3.
        int rotation;
        // When absent, the page's own mode is used; when given, it overrides the page's.
        std::optional<ScanMode> mode;
        int opened;
        ScanMode openedMode;
    } cases[] = {{5, std::nullopt, 1, ScanMode::page}, {-3, ScanMode::rightPage, 1, ScanMode::rightPage},
        {4, std::nullopt, 0, ScanMode::page}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const ScannedDocumentPage page(m_pageID, quadCropStatePhoto(), quadCropStateFound, DocumentFilterMode::original,
            quadCropStatePhoto({10, 10}), ScanMode::page, 0, false);
        ScannedDocumentPage turned = page;
        // Set on a copy after construction, so the editor is handed the out-of-range number
        // itself.
        turned.scanRotation = c.rotation;
        QuadCropState state(QuadCropState::Opening::page(turned, c.mode), callbacks(), m_workers.workers());
        EXPECT_EQ(state.scanRotation(), c.opened);
        EXPECT_EQ(state.scanMode(), c.openedMode);
        EXPECT_EQ(state.pageID(), m_pageID);
        EXPECT_EQ(state.quad(), quadCropStateFound);
        EXPECT_FALSE(state.shouldAutoDetectOnAppear());
    }
}

TEST_F(QuadCropStateTest, DetectionIsDroppedWhenTheOutlineChangedMeanwhile)
{
    const struct
    {
        const char *name;
        // Runs after the detection has started and before it answers.
        std::function<void(QuadCropState &)> change;
        bool applied;
    } cases[] = {
        {"corner drag",
            [](QuadCropState &s) {
                s.updateCorner(Corner::topLeft, {0.1, 0.12});
            },
            false},
        {"rotation", [](QuadCropState &s) { s.rotateImageClockwise(); }, false},
        {"full bounds", [](QuadCropState &s) { s.useFullBounds(); }, false},
        // Spine taps are ignored while the page is detected, so they change nothing.
        {"spine tap",
            [](QuadCropState &s) {
                s.markSpine({0.45, 0.05});
            },
            true},
        {"nothing", [](QuadCropState &) {}, true},
    };
    // The cases share one set of workers, whose call count keeps growing, so the wait needs a
    // running total.
    int detections = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = open(ScanMode::leftPage);
        // Marking is switched on beforehand so that the spine tap is refused because of the
        // running detection and not because marking is off.
        state->toggleSpineMarking();
        state->appeared();
        waitForDetection(++detections);
        c.change(*state);
        // Read after the change: a dropped answer must leave the changed outline in place, not
        // bring back the one from before.
        const DocumentQuad before = state->quad();
        m_workers.detection->release(quadCropStateFound);
        EXPECT_FALSE(state->isDetecting());
        EXPECT_EQ(state->quad(), c.applied ? quadCropStateFound : before);
        // A dropped answer gives no feedback either, though it does end the detecting state.
        EXPECT_EQ(state->haptics().count(Haptic::medium), c.applied ? 1 : 0);
    }
}

TEST_F(QuadCropStateTest, DetectionSeesThePhotoAsTaken)
{
    // The 80 by 60 photo already carries one clockwise turn, so as taken it was 60 by 80.
    const ScannedDocumentPage page(m_pageID, quadCropStatePhoto({80, 60}), rectangle(0.1, 0.1, 0.9, 0.9),
        DocumentFilterMode::original, quadCropStatePhoto({10, 10}), ScanMode::document, 1, false);
    QuadCropState state(QuadCropState::Opening::page(page, std::nullopt), callbacks(), m_workers.workers());
    // Started by hand, because a page comes with an outline and would not be detected on
    // appearing.
    state.runAutoDetection();
    waitForDetection();
    // Three quarter turns clockwise undo the one the page carries.
    EXPECT_EQ(m_workers.detection->image.size(), QSize(60, 80));
    m_workers.detection->release(quadCropStateFound);
    // The answer is in the coordinates of the photo as taken and has to be turned like the photo:
    // the top left corner (0.2, 0.15) becomes the top right one at (0.85, 0.2).
    EXPECT_EQ(state.quad(), quadCropStateFound.rotatedClockwise());
}

TEST_F(QuadCropStateTest, ClosingDuringWorkCallsNothing)
{
    // The grayscale filter adds a held preview to the detection, so both kinds of work are pending
    // when the editor closes.
    auto state = open(ScanMode::document, std::nullopt, DocumentFilterMode::grayscale);
    state->appeared();
    waitForDetection();
    // The editor is destroyed before any result arrives, so late results must neither reach it nor
    // its callbacks.
    state.reset();
    m_workers.detection->release(quadCropStateFound);
    m_workers.filters->openAll();
    quadCropStateSettle();
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(QuadCropStateTest, CornerMoves)
{
    const DocumentQuad inset = BookPageCropGuide::suggestedQuad(ScanMode::document);
    const struct
    {
        const char *name;
        Corner corner;
        QPointF to;
        // Where the corner ends up, or nothing when the move is refused. Coordinates are limited
        // one by one: (-0.2, 1.3) lands on (0, 1), and a value that is not a number becomes 0
        // while the other coordinate is kept.
        std::optional<QPointF> landed;
    } cases[] = {
        {"outside the image", Corner::bottomLeft, {-0.2, 1.3}, QPointF(0, 1)},
        {"not a number", Corner::topLeft, {std::numeric_limits<double>::quiet_NaN(), 0.5}, QPointF(0, 0.5)},
        {"crossing the outline", Corner::topLeft, {0.99, 0.99}, std::nullopt},
        {"onto a neighbour's line", Corner::topLeft, {0.06, 0.94}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = open(ScanMode::document, inset);
        state->updateCorner(c.corner, c.to);
        EXPECT_EQ(state->pointForCorner(c.corner), c.landed.value_or(QuadCropState::cornerPoint(inset, c.corner)));
        // A refused move leaves the revision alone, so the number tells whether the outline really
        // changed.
        EXPECT_EQ(state->quadRevision(), c.landed ? 1U : 0U);
    }
}

TEST_F(QuadCropStateTest, OnlyTheLastChosenFilterShows)
{
    const struct
    {
        const char *name;
        // The order in which the filters finish. They are chosen in the same order in both cases,
        // brighten and then grayscale.
        DocumentFilterMode first;
        DocumentFilterMode second;
    } orders[] = {{"grayscale finishes first", DocumentFilterMode::grayscale, DocumentFilterMode::brighten},
        {"brighten finishes first", DocumentFilterMode::brighten, DocumentFilterMode::grayscale}};
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        // New workers for each order, so that the count of finished filters starts from zero and
        // no filter is open yet.
        QuadCropTestWorkers workers;
        QuadCropState state(QuadCropState::Opening::image(quadCropStatePhoto(), quadCropStateFound,
                                DocumentFilterMode::original, m_pageID, ScanMode::document),
            callbacks(), workers.workers());
        state.selectFilter(DocumentFilterMode::brighten);
        state.selectFilter(DocumentFilterMode::grayscale);
        workers.filters->open(order.first);
        // The second filter stays shut until the first has finished, which fixes the order of
        // completion.
        ASSERT_TRUE(QTest::qWaitFor([&] { return workers.filters->finished() == 1; }, cropStateTimeoutMs));
        workers.filters->open(order.second);
        ASSERT_TRUE(QTest::qWaitFor([&] { return workers.filters->finished() == 2; }, cropStateTimeoutMs));
        // A finished filter may still have its result queued, so an outdated one gets its chance
        // to land before the check.
        quadCropStateSettle();
        EXPECT_EQ(state.displayImage().text(QStringLiteral("filter")), QStringLiteral("grayscale"));
        EXPECT_EQ(state.haptics().count(Haptic::light), 2);
    }
}

TEST_F(QuadCropStateTest, OpeningWithAFilterShowsThePhotoFirst)
{
    // The filter is still held here, so the first check cannot race with its result.
    const auto state = open(ScanMode::document, quadCropStateFound, DocumentFilterMode::blackAndWhite);
    EXPECT_EQ(state->displayImage().cacheKey(), state->rawImage().cacheKey());
    m_workers.filters->openAll();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state->displayImage().text(QStringLiteral("filter")) == QStringLiteral("blackAndWhite"); },
        cropStateTimeoutMs));
}

TEST_F(QuadCropStateTest, RotationDropsARunningPreview)
{
    const auto state = open(ScanMode::document, quadCropStateFound);
    state->selectFilter(DocumentFilterMode::brighten);
    const std::uint64_t generation = state->previewGeneration();
    state->rotateImageClockwise();
    EXPECT_GT(state->previewGeneration(), generation);
    // The turned photo shows at once.
    EXPECT_EQ(state->displayImage().size(), QSize(60, 80));
    m_workers.filters->openAll();
    // Turning does not stop the running filter; it starts a second one. Waiting for both proves
    // that the outdated result was discarded and not merely late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_workers.filters->finished() == 2; }, cropStateTimeoutMs));
    quadCropStateSettle();
    // Only the preview of the turned photo lands.
    EXPECT_EQ(state->displayImage().text(QStringLiteral("source")), QString::number(state->rawImage().cacheKey()));
    EXPECT_EQ(state->displayImage().text(QStringLiteral("filter")), QStringLiteral("brighten"));
}

TEST_F(QuadCropStateTest, FourRotationsRestoreTheOutline)
{
    // An irregular outline, so a wrong turn or a swapped corner cannot come out looking right.
    const DocumentQuad outline {{0.1, 0.2}, {0.83, 0.15}, {0.9, 0.77}, {0.17, 0.91}};
    const auto state = open(ScanMode::leftPage, outline);
    state->rotateImageClockwise();
    expectQuadNear(state->quad(), outline.rotatedClockwise());
    // A clockwise turn takes (x, y) to (1 - y, x), so the top left corner (0.1, 0.2) becomes the
    // top right one at (0.8, 0.1).
    EXPECT_EQ(state->quad().topRight, QPointF(0.8, 0.1));
    EXPECT_FALSE(state->canMarkSpine());
    for (int i = 0; i < 3; ++i)
        state->rotateImageClockwise();
    // Repeated subtraction from 1 can leave rounding errors, hence a small tolerance in place of
    // equality.
    expectQuadNear(state->quad(), outline, 1e-9);
    EXPECT_EQ(state->scanRotation(), 0);
    EXPECT_EQ(state->quadRevision(), 4U);
    EXPECT_EQ(state->rawImage().size(), QSize(80, 60));
    EXPECT_TRUE(state->canMarkSpine());
}

TEST_F(QuadCropStateTest, FullBoundsEndsSpineMarking)
{
    const auto state = open(ScanMode::rightPage, quadCropStateFound);
    state->toggleSpineMarking();
    // A single tap sets the top of the spine and leaves the editor waiting for the bottom.
    state->markSpine({0.55, 0.08});
    // Read after the tap, so that the step of one below belongs to the full bounds alone.
    const std::uint64_t revision = state->quadRevision();
    state->useFullBounds();
    EXPECT_EQ(state->quad(), DocumentQuad::fullImage());
    EXPECT_EQ(state->quadRevision(), revision + 1);
    EXPECT_FALSE(state->isMarkingSpine());
    EXPECT_FALSE(state->markedSpineTop());
}

TEST_F(QuadCropStateTest, CancelAndRetakeDropPreviews)
{
    std::vector<std::uint64_t> seen;
    QuadCropState::Callbacks c;
    // The callbacks have to exist before the editor they ask, so they go through a pointer that is
    // set once it is built and before either is called.
    QuadCropState *raw = nullptr;
    // Reading the generation inside the callback shows that previews are dropped before the caller
    // hears of it, not afterwards.
    c.onCancel = [&] { seen.push_back(raw->previewGeneration()); };
    c.onRetake = [&] { seen.push_back(raw->previewGeneration()); };
    QuadCropState withCallbacks(QuadCropState::Opening::image(quadCropStatePhoto(), quadCropStateFound,
                                    DocumentFilterMode::original, m_pageID, ScanMode::document),
        c, m_workers.workers());
    raw = &withCallbacks;
    EXPECT_TRUE(withCallbacks.hasRetake());
    withCallbacks.cancel();
    withCallbacks.retake();
    // Opening with the original filter starts no preview, so the count begins at 0 and cancel and
    // retake raise it by one each.
    EXPECT_EQ(seen, (std::vector<std::uint64_t> {1, 2}));
}

TEST_F(QuadCropStateTest, DoneStartsOneFinalStepAndReturnsThePage)
{
    m_workers.filters->openAll();
    const auto state = open(ScanMode::leftPage, quadCropStateFound, DocumentFilterMode::grayscale);
    quadCropStateSettle();
    state->toggleSpineMarking();
    EXPECT_FALSE(state->canFinish());
    // Finishing is refused while the spine is being marked, so this call must start nothing.
    state->applyCropAndFinish();
    EXPECT_FALSE(state->isApplyingCrop());
    state->toggleSpineMarking();

    state->rotateImageClockwise();
    // Taken after the turn, since the page must carry the turned photo and outline together with a
    // rotation of 1.
    const QImage raw = state->rawImage();
    const DocumentQuad quad = state->quad();
    state->applyCropAndFinish();
    // The second call comes while the first is still running and is ignored, which the single
    // correction below confirms.
    state->applyCropAndFinish();
    EXPECT_TRUE(state->isApplyingCrop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_calls.isEmpty(); }, cropStateTimeoutMs));
    quadCropStateSettle();
    EXPECT_EQ(*m_workers.corrections, 1);
    EXPECT_EQ(state->haptics().count(Haptic::medium), 1);
    EXPECT_EQ(m_calls, (QStringList {QStringLiteral("page"), QStringLiteral("image")}));
    ASSERT_EQ(m_pages.size(), 1U);
    const ScannedDocumentPage &page = m_pages.front();
    EXPECT_EQ(page.id, m_pageID);
    EXPECT_EQ(page.rawImage.cacheKey(), raw.cacheKey());
    EXPECT_EQ(page.quad, quad);
    EXPECT_EQ(page.filterMode, DocumentFilterMode::grayscale);
    EXPECT_EQ(page.scanMode, ScanMode::leftPage);
    EXPECT_EQ(page.scanRotation, 1);
    EXPECT_FALSE(page.hasMarkup);
    EXPECT_EQ(page.processedImage.text(QStringLiteral("filter")), QStringLiteral("grayscale"));
    // The turned photo is 60 by 80, so this size shows that the filter was given the corrected
    // image.
    EXPECT_EQ(page.processedImage.size(), QSize(30, 40));
    // Both callbacks receive the same image; it is not rendered a second time.
    EXPECT_EQ(m_images.front().cacheKey(), page.processedImage.cacheKey());
    EXPECT_FALSE(state->isApplyingCrop());
}

TEST_F(QuadCropStateTest, APageThatCannotBeStraightenedFinishesUncorrectedWithItsFilter)
{
    m_workers.filters->openAll();
    *m_workers.correctionFails = true;
    const auto state = open(ScanMode::document, quadCropStateFound);
    state->selectFilter(DocumentFilterMode::grayscale);
    const QImage raw = state->rawImage();
    state->applyCropAndFinish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_calls.isEmpty(); }, cropStateTimeoutMs));
    quadCropStateSettle();
    EXPECT_FALSE(state->error());
    EXPECT_EQ(m_calls, (QStringList {QStringLiteral("page"), QStringLiteral("image")}));
    ASSERT_EQ(m_pages.size(), 1U);
    const ScannedDocumentPage &page = m_pages.front();
    EXPECT_EQ(page.quad, quadCropStateFound) << "the page keeps the user's outline";
    // The size and the source key below show that the filter ran on the whole photo once
    // straightening had failed, which is treated as a result and not as an error.
    EXPECT_EQ(page.processedImage.size(), raw.size());
    EXPECT_EQ(page.processedImage.text(QStringLiteral("filter")), QStringLiteral("grayscale"));
    EXPECT_EQ(page.processedImage.text(QStringLiteral("source")), QString::number(raw.cacheKey()));
    EXPECT_EQ(state->haptics().count(Haptic::error), 0);
}

TEST_F(QuadCropStateTest, AFailedFinishKeepsTheEditorOpen)
{
    m_workers.filters->openAll();
    *m_workers.filterThrows = true;
    // The original mode goes through the filter step on finishing too, so the throwing filter is
    // reached here.
    const auto state = open(ScanMode::document, quadCropStateFound);
    state->applyCropAndFinish();
    // A failed finish calls no callback, so the wait is for the editor's own state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isApplyingCrop(); }, cropStateTimeoutMs));
    EXPECT_TRUE(m_calls.isEmpty());
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->errorDescription(), ProcessingError::genericFailure().errorDescription());
    // The user sees the generic description, while the text of the thrown error is kept as the
    // detail.
    EXPECT_EQ(state->error()->detail(), QStringLiteral("filter"));
    EXPECT_EQ(state->haptics().count(Haptic::error), 1);
    // The next attempt starts clean.
    *m_workers.filterThrows = false;
    state->applyCropAndFinish();
    EXPECT_FALSE(state->error());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_calls.size() == 2; }, cropStateTimeoutMs));
}

TEST_F(QuadCropStateTest, SpineMarking)
{
    // Its left edge at 0.3 lies to the right of the spine tapped at 0.25, so it cannot bound a
    // left page. The suggested outline's left edge at 0.06 is used instead.
    const DocumentQuad leftEdgeAtPointThree = rectangle(0.3, 0.1, 0.5, 0.9);
    const struct
    {
        const char *name;
        ScanMode mode;
        std::optional<DocumentQuad> start;
        std::vector<QPointF> taps;
        // When absent, the outline must stay as it was. When present, the taps form the edge at
        // the spine and the other edge is kept: a left page gets a new right edge, a right page a
        // new left one.
        std::optional<DocumentQuad> result;
        bool marking;
        // The top still waiting for its bottom. A second tap no more than 0.12 below replaces it:
        // 0.05 and then 0.15 leaves 0.15. A page that is too narrow, here 0.04 wide, clears it but
        // leaves marking on for another try.
        std::optional<QPointF> top;
        // Taps outside the image are ignored silently, so they count no error; a page that is too
        // small does.
        int errors;
    } cases[] = {
        {"left page", ScanMode::leftPage, std::nullopt, {{0.45, 0.05}, {0.47, 0.95}},
            DocumentQuad {{0.06, 0.1}, {0.45, 0.05}, {0.47, 0.95}, {0.06, 0.9}}, false, std::nullopt, 0},
        {"right page", ScanMode::rightPage, std::nullopt, {{0.55, 0.08}, {0.52, 0.93}},
            DocumentQuad {{0.55, 0.08}, {0.94, 0.1}, {0.94, 0.9}, {0.52, 0.93}}, false, std::nullopt, 0},
        {"page too small", ScanMode::leftPage, std::nullopt, {{0.1, 0.1}, {0.1, 0.9}}, std::nullopt, true, std::nullopt,
            1},
        {"current outline refused", ScanMode::leftPage, leftEdgeAtPointThree, {{0.25, 0.1}, {0.25, 0.9}},
            DocumentQuad {{0.06, 0.1}, {0.25, 0.1}, {0.25, 0.9}, {0.06, 0.9}}, false, std::nullopt, 0},
        {"0.1 below replaces", ScanMode::leftPage, std::nullopt, {{0.45, 0.05}, {0.45, 0.15}}, std::nullopt, true,
            QPointF(0.45, 0.15), 0},
        {"then more than 0.12 completes", ScanMode::leftPage, std::nullopt, {{0.45, 0.05}, {0.45, 0.15}, {0.47, 0.95}},
            DocumentQuad {{0.06, 0.1}, {0.45, 0.15}, {0.47, 0.95}, {0.06, 0.9}}, false, std::nullopt, 0},
        {"exactly 0.12 replaces", ScanMode::leftPage, std::nullopt, {{0.45, 0.3}, {0.45, 0.42}}, std::nullopt, true,
            QPointF(0.45, 0.42), 0},
        {"outside the image", ScanMode::leftPage, std::nullopt, {{1.02, 0.5}, {0.5, -0.01}}, std::nullopt, true,
            std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = open(c.mode, c.start.value_or(BookPageCropGuide::suggestedQuad(c.mode)));
        const DocumentQuad before = state->quad();
        state->toggleSpineMarking();
        for (const QPointF &tap : c.taps)
            state->markSpine(tap);
        if (c.result)
            expectQuadNear(state->quad(), *c.result);
        else
            EXPECT_EQ(state->quad(), before);
        EXPECT_EQ(state->isMarkingSpine(), c.marking);
        EXPECT_EQ(state->markedSpineTop(), c.top);
        EXPECT_EQ(state->haptics().count(Haptic::error), c.errors);
        EXPECT_EQ(state->haptics().count(Haptic::medium), c.result ? 1 : 0);
    }
}

TEST_F(QuadCropStateTest, NoSpineOnATurnedPage)
{
    // The mode and outline would suit a spine, so the quarter turn is what rules it out.
    const ScannedDocumentPage page(m_pageID, quadCropStatePhoto(), BookPageCropGuide::suggestedQuad(ScanMode::leftPage),
        DocumentFilterMode::original, quadCropStatePhoto({10, 10}), ScanMode::leftPage, 1, false);
    QuadCropState state(QuadCropState::Opening::page(page, std::nullopt), callbacks(), m_workers.workers());
    EXPECT_FALSE(state.canMarkSpine());
    state.toggleSpineMarking();
    state.markSpine({0.45, 0.05});
    EXPECT_FALSE(state.isMarkingSpine());
    EXPECT_FALSE(state.markedSpineTop());
    // Refused spine actions give no feedback of any kind, not even the one for errors.
    EXPECT_EQ(state.haptics().total(), 0);
}
