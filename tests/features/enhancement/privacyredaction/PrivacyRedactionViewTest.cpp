// The redaction screen: box drags on the canvas, loading, detection and export.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionState.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"
#include "features/enhancement/privacyredaction/RedactionBoxEdits.h"
#include "features/enhancement/privacyredaction/RedactionCanvas.h"
#include "app/ToolDestinationRouter.h"
#include "shared/components/ToolSurfaceCard.h"
#include "support/DrawnBarcodes.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int privacyRedactionViewTimeout = 120'000;

// sendEvent delivers at once, so the widget has handled the event when this returns. A release
// reports no button as still held, the other types the left one.
void privacyRedactionViewMouse(QWidget *widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at `from` and moves through `steps` in turn.
void drag(QWidget *widget, QPointF from, const QList<QPointF> &steps)
{
    privacyRedactionViewMouse(widget, QEvent::MouseButtonPress, from);
    for (const QPointF &step : steps)
        privacyRedactionViewMouse(widget, QEvent::MouseMove, step);
    // The release repeats the last position, so it adds no travel of its own.
    privacyRedactionViewMouse(widget, QEvent::MouseButtonRelease, steps.isEmpty() ? from : steps.last());
}

// Drives the whole screen through its state and its canvas. open() builds and shows a view,
// waitIdle() lets its background work finish, and TearDown() destroys it while the history it was
// given still exists.
class PrivacyRedactionViewTest : public ScreenFixture
{
protected:
    void TearDown() override
    {
        // The view may be missing if a test stopped early, and waitIdle() dereferences it.
        if (m_view)
            waitIdle();
        m_view.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }

    QString image(const QString &name, const QImage &content) const
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(content.save(path));
        return path;
    }

    static QImage plain(QSize size = QSize(400, 200))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(200, 220, 240));
        return picture;
    }

    PrivacyRedactionView &open(const std::optional<QString> &input)
    {
        m_view = std::make_unique<PrivacyRedactionView>(*m_history, input);
        m_view->resize(900, 1400);
        // Shown for real, because isVisible() is false for every child of a window that is not
        // shown.
        m_view->show();
        waitIdle();
        return *m_view;
    }

    void waitIdle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->state().isBusy(); }, privacyRedactionViewTimeout));
        // Gives events still queued when the state goes idle a chance to reach the widgets before
        // a test looks at them.
        QCoreApplication::processEvents();
    }

    // Looks the box up anew on each call, so an expectation after a drag sees the edited rect.
    const RedactionCandidate &candidate(int index) const { return m_view->state().candidates().at(size_t(index)); }

    std::unique_ptr<PrivacyRedactionView> m_view;
};

} // namespace

// Boxes are fractions of the canvas and pointers are canvas points. In the first case the pointer
// is at 400/500 = 0.8, left of the box's x of 0.97: the 0.05 minimum would apply, but only 1 −
// 0.97 = 0.03 is left, so the edge wins over the minimum. In the second, a width of 1.4 is cut to
// 1 and x to 0, while y is 100/250 − 0.05 = 0.35.
TEST(RedactionBoxEditsTest, MoveAndResizeBounds)
{
    const QSizeF canvas(500, 250);
    const struct
    {
        // Selects resized() when true and moved() when false.
        bool resizes;
        QRectF rect;
        QPointF pointer;
        QRectF expected;
    } cases[] = {
        {true, QRectF(0.97, 0.2, 0.02, 0.1), QPointF(400, 100), QRectF(0.97, 0.2, 0.03, 0.2)},
        {false, QRectF(0.3, 0.2, 1.4, 0.1), QPointF(250, 100), QRectF(0, 0.35, 1, 0.1)},
        {true, QRectF(0.4, 0.4, 0.3, 0.3), QPointF(10, 10), QRectF(0.4, 0.4, 0.05, 0.05)},
        {false, QRectF(0.4, 0.4, 0.2, 0.2), QPointF(2000, -50), QRectF(0.8, 0, 0.2, 0.2)},
        {true, QRectF(0.5, 0.5, 0.1, 0.1), QPointF(9000, 9000), QRectF(0.5, 0.5, 0.5, 0.5)},
    };
    for (const auto &entry : cases) {
        const QRectF result = entry.resizes ? RedactionBoxEdits::resized(entry.rect, entry.pointer, canvas)
                                            : RedactionBoxEdits::moved(entry.rect, entry.pointer, canvas);
        // Compared with a tolerance, as the divisions and subtractions leave rounding errors in
        // the fractions.
        EXPECT_NEAR(result.x(), entry.expected.x(), 1e-9);
        EXPECT_NEAR(result.y(), entry.expected.y(), 1e-9);
        EXPECT_NEAR(result.width(), entry.expected.width(), 1e-9);
        EXPECT_NEAR(result.height(), entry.expected.height(), 1e-9);
    }
}

TEST_F(PrivacyRedactionViewTest, DragsMoveAndResizeTheTopmostBoxAfterTenPoints)
{
    PrivacyRedactionView &view = open(image(QStringLiteral("plain.png"), plain()));
    ASSERT_TRUE(view.state().candidates().empty());
    // Both areas start at the same place, so a press at their shared centre hits the two of them.
    view.state().addManualArea();
    view.state().addManualArea();
    RedactionCanvas *canvas = view.canvas();
    const QRectF area = canvas->canvasRect();
    ASSERT_GT(area.width(), 100);
    // The canvas keeps the picture's 400:200 shape; the tolerance allows for a small deviation in
    // its size.
    EXPECT_NEAR(area.width() / area.height(), 2.0, 0.02);

    // Eight points of travel: nothing yet.
    const QPointF centre = canvas->drawnBox(candidate(1)).center();
    drag(canvas, centre, {centre + QPointF(8, 0)});
    EXPECT_EQ(candidate(1).rect, QRectF(0.25, 0.25, 0.5, 0.16));

    // The stacked boxes: the later one takes the drag and its centre jumps to the pointer.
    const QPointF target = area.topLeft() + QPointF(area.width() * 0.5, area.height() * 0.7);
    // The first step travels 12 points, past the threshold, which starts the drag; the second sets
    // the final place. With the centre at 0.7 the box runs from 0.62 to 0.78 in height.
    drag(canvas, centre, {centre + QPointF(0, 12), target});
    EXPECT_EQ(candidate(0).rect, QRectF(0.25, 0.25, 0.5, 0.16));
    EXPECT_NEAR(candidate(1).rect.center().y(), 0.7, 0.01);
    EXPECT_NEAR(candidate(1).rect.center().x(), 0.5, 0.01);

    // Past the right edge the box stops at x = 1 − w.
    drag(canvas, canvas->drawnBox(candidate(1)).center(),
        {target + QPointF(20, 0), QPointF(area.right() + 300, target.y())});
    // The pointer is 300 points beyond the canvas, yet with a width of 0.5 the box cannot start
    // further right than 1 − 0.5 = 0.5.
    EXPECT_NEAR(candidate(1).rect.x(), 0.5, 1e-9);

    // The handle pulled above and left of the origin: the 0.05 floor, drawn at least 24 points.
    const QPointF handle = canvas->handleCentre(candidate(0));
    drag(canvas, handle, {handle + QPointF(-20, -20), area.topLeft()});
    EXPECT_NEAR(candidate(0).rect.width(), 0.05, 1e-9);
    EXPECT_NEAR(candidate(0).rect.height(), 0.05, 1e-9);
    const QRectF drawn = canvas->drawnBox(candidate(0));
    EXPECT_GE(drawn.width(), 24);
    // The view is 900 wide, so the canvas is at most about 450 high and 0.05 of that is 22.5
    // points: the height falls to the drawn minimum. The width can be up to 45 points, hence only
    // a lower bound above.
    EXPECT_DOUBLE_EQ(drawn.height(), 24);
    // The handle follows the stored rect's corner at 0.25 + 0.05 = 0.30 and not the corner of the
    // enlarged drawing, which still has to contain it.
    const QPointF corner(area.x() + (0.25 + 0.05) * area.width(), area.y() + (0.25 + 0.05) * area.height());
    EXPECT_NEAR(canvas->handleCentre(candidate(0)).x(), corner.x(), 1e-6);
    EXPECT_NEAR(canvas->handleCentre(candidate(0)).y(), corner.y(), 1e-6);
    EXPECT_TRUE(drawn.contains(corner));
}

TEST_F(PrivacyRedactionViewTest, PreviewCoversConfirmedBoxesOnly)
{
    PrivacyRedactionView &view = open(image(QStringLiteral("plain.png"), plain()));
    // The black bar is taken through a screen reader's toggle, as a click takes it.
    auto *blackBar
        = view.findChild<QAbstractButton *>(QStringLiteral("redaction-style-%1").arg(int(RedactionStyle::blackBar)));
    ASSERT_NE(blackBar, nullptr);
    // Guards the check below: the toggle must be what selects the style.
    ASSERT_NE(view.state().style(), RedactionStyle::blackBar);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(blackBar);
    ASSERT_TRUE(access && access->actionInterface());
    access->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(view.state().style(), RedactionStyle::blackBar);
    // Taken after the style change and before the box, so that the box is the only difference
    // between the two previews.
    const QImage unchanged = view.canvas()->preview();
    view.state().addManualArea();
    const QImage covered = view.canvas()->preview();
    // The new area covers heights 0.25 to 0.41, so 0.33 is its middle; half the width lies midway
    // between 0.25 and 0.75.
    const QPoint middle(covered.width() / 2, int(covered.height() * 0.33));
    // Exactly black, where the uncovered picture has a grey of 216.
    EXPECT_EQ(qGray(covered.pixel(middle)), 0);
    view.state().selectAll(false);
    // Unconfirming must restore every pixel, which shows that the preview is not painted over
    // cumulatively.
    EXPECT_EQ(view.canvas()->preview(), unchanged);
}

TEST_F(PrivacyRedactionViewTest, TwoExportsWriteTwoRecordedFilesAndAnyChangeHidesTheCard)
{
    const QString input = image(QStringLiteral("plain.png"), plain());
    QFile inputFile(input);
    ASSERT_TRUE(inputFile.open(QIODevice::ReadOnly));
    // Kept to show at the end that two exports leave the user's own file untouched.
    const QByteArray inputBytes = inputFile.readAll();
    inputFile.close();
    PrivacyRedactionView &view = open(input);
    view.state().addManualArea();
    view.state().exportImage();
    waitIdle();
    ASSERT_TRUE(view.state().resultPath().has_value());
    const QString first = *view.state().resultPath();
    // Nothing changed since the first export, and still a new file is written beside the old one
    // and recorded separately.
    view.state().exportImage();
    waitIdle();
    ASSERT_TRUE(view.state().resultPath().has_value());
    EXPECT_NE(*view.state().resultPath(), first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(m_history->items().size(), 2);
    ASSERT_TRUE(inputFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(inputFile.readAll(), inputBytes);

    QWidget *card = view.findChild<QWidget *>(QStringLiteral("redaction-result"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    view.state().setStyle(RedactionStyle::blur);
    EXPECT_FALSE(card->isVisible());
    view.state().exportImage();
    waitIdle();
    // Looked up again instead of relying on the pointer from before the second round of work.
    card = view.findChild<QWidget *>(QStringLiteral("redaction-result"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    const QRectF handle(view.canvas()->handleCentre(candidate(0)), QSizeF());
    // 30 points each way is about 42 points of travel, well past the threshold of ten, so this is
    // a real resize.
    drag(view.canvas(), handle.topLeft(), {handle.topLeft() + QPointF(30, 30)});
    EXPECT_FALSE(card->isVisible());
}

// Only the first picture holds a code and the second is plain, so any box seen after the second
// pick could only come from the first.
TEST_F(PrivacyRedactionViewTest, ASecondPickWhileTheFirstIsDetectedNeverShowsTheFirstBoxes)
{
    QImage withCode = plain(QSize(700, 700));
    QPainter painter(&withCode);
    painter.drawImage(QPoint(150, 150), DrawnBarcodes::qrCode(QStringLiteral("first"), 400));
    painter.end();
    const QString first = image(QStringLiteral("first.png"), withCode);
    const QString second = image(QStringLiteral("second.png"), plain());

    PrivacyRedactionView &view = open(std::nullopt);
    EXPECT_FALSE(view.state().inputPath().has_value());
    view.state().loadPicked({first});
    // The second pick has to arrive while the first detection is running; waiting for idle here
    // would miss the overlap.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.state().isDetecting(); }, privacyRedactionViewTimeout));
    view.state().loadPicked({second});
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.state().isBusy(); }, privacyRedactionViewTimeout));
    // Keeps the event loop going for 20 × 50 ms, one second in all, so that a late result of the
    // first detection would have time to show up.
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(50);
        ASSERT_TRUE(view.state().candidates().empty());
    }
    ASSERT_TRUE(view.state().inputPath().has_value());
    // The size tells the pictures apart: the first is 700 × 700.
    EXPECT_EQ(view.state().previewImage().size(), QSize(400, 200));

    // The copies: in the screen's own folder, readable by the user alone, gone with the screen.
    const QString folder = view.state().copiesFolder();
    EXPECT_EQ(QFileInfo(*view.state().inputPath()).absolutePath(), folder);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The owner's bits are left out of the mask, since a folder needs the owner's execute bit to
    // be entered. The copied file is checked for that bit as well.
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(*view.state().inputPath()).permissions() & (others | QFileDevice::ExeOwner),
        QFileDevice::Permissions());
    // One file only: the copy of the first pick has been removed once the second replaced it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    // Ends the life of `view`; the folder path was read before this for that reason.
    m_view.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A pick that is no image keeps the screen as it was, with the error shown.
    PrivacyRedactionView &again = open(second);
    again.state().addManualArea();
    const QString notAnImage = m_folder.filePath(QStringLiteral("notes.png"));
    QFile notes(notAnImage);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain words");
    // Closing writes the buffered text out, so the pick finds the complete file.
    notes.close();
    again.state().loadPicked({notAnImage});
    waitIdle();
    ASSERT_TRUE(again.error().has_value());
    EXPECT_EQ(again.error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    // An input given at opening is used in place and not copied, so the path is still that of the
    // original file.
    EXPECT_EQ(again.state().inputPath(), second);
    EXPECT_EQ(again.state().candidates().size(), 1u);
}

TEST_F(PrivacyRedactionViewTest, RouterOpensTheScreenEmptyAndAnUndecodableInputFailsOnExport)
{
    // Created without a parent, so the test owns it. It is destroyed when the test body ends,
    // before TearDown(), which deals only with m_view.
    const std::unique_ptr<QWidget> destination(
        ToolDestinationRouter::destination(QStringLiteral("privacy-redaction"), m_history.get(), nullptr));
    auto *routed = qobject_cast<PrivacyRedactionView *>(destination.get());
    ASSERT_NE(routed, nullptr);
    EXPECT_FALSE(routed->state().inputPath().has_value());
    EXPECT_EQ(routed->pickerTitle(), AppLocalization::string(QStringLiteral("privacy-redaction.choose-screenshot")));
    // The routed screen is never shown, so isVisible() would be false whatever its state.
    // isVisibleTo() tells whether the controls would appear if the screen were shown.
    EXPECT_FALSE(routed->findChild<QWidget *>(QStringLiteral("redaction-controls"))->isVisibleTo(routed));

    const QString broken = m_folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    PrivacyRedactionView &view = open(broken);
    // The title depends on there being an input, not on whether it can be decoded.
    EXPECT_EQ(view.pickerTitle(), AppLocalization::string(QStringLiteral("privacy-redaction.change-screenshot")));
    // Without a decoded picture there is nothing to draw on, but the controls stay and no error
    // appears until an export is tried.
    EXPECT_FALSE(view.canvas()->isVisible());
    EXPECT_TRUE(view.controls()->isVisible());
    EXPECT_FALSE(view.error().has_value());
    EXPECT_TRUE(view.state().candidates().empty());
    // Detection found no boxes here, so the export is given a confirmed one to work on.
    view.state().addManualArea();
    view.state().exportImage();
    waitIdle();
    ASSERT_TRUE(view.error().has_value());
    EXPECT_EQ(view.error()->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_FALSE(view.state().resultPath().has_value());
    // A failed export leaves neither a result nor a history entry.
    EXPECT_TRUE(m_history->items().isEmpty());
}
