// The scan correction screen over a real correction batch, offscreen.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"
#include "core/models/DocumentFilterMode.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"
#include "shared/components/BatchDropHeader.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ResultNotice.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

namespace {

namespace Engine = MacDocumentScanBatchEngine;

// Shows the screen over one model whose page step is replaced by one that reports 0.7 and then
// waits for release(). The model belongs to the fixture and not to the screen, so a test can
// destroy the screen during a run and build a new one over the same state.
class ScanCorrectionScreen : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // One test compares a notice with its literal English text, so the language must not
        // depend on what is stored on the machine.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        ASSERT_TRUE(m_folder.isValid());
        m_model.selectOutputDirectory(m_folder.filePath(QStringLiteral("out")));
        // Steps wait until the test lets them go, so a run stays running while it is looked at.
        m_model.setProcessOverride([this](const QString &input, const Engine::ProgressSink &sink) {
            sink.emitProgress(0.7);
            {
                // The inner block gives the lock back before the output is written, so steps
                // released together do not have to write one after another.
                std::unique_lock lock(m_mutex);
                m_released.wait(lock, [&] { return m_open; });
            }
            return Engine::ProcessOutcome {
                Engine::writeOutput("png", input, m_model.outputDirectory(), CancellationToken()), true};
        });
        openScreen();
    }

    // The order matters. Steps still waiting are let go first, or the run would never end; the run
    // then has to end before the mutex, the condition and the model that the steps use are
    // destroyed with the fixture. The screen goes after that.
    void TearDown() override
    {
        release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_model.isRunning(); }, 30000));
        m_view.reset();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    // Also used in the middle of a test to open the screen anew. Assigning to m_view would destroy
    // an earlier screen, but only after the new one is built, so a test that wants them apart
    // resets it first.
    void openScreen()
    {
        m_view = std::make_unique<MacDocumentScanCorrectionView>(m_model, m_history.get());
        m_view->resize(1000, 900);
        m_view->show();
    }

    // The flag stays set for the rest of the test, so this may be called before a run starts; its
    // steps then pass without stopping.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }

    // A missing widget is recorded as a failure and null is returned. Callers that use the result
    // at once count on the widget being there; others check it with ASSERT first.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = m_view->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // isVisibleTo() asks about visibility relative to the screen, so the state of the window
    // itself does not matter. Unlike find(), a name that does not exist just counts as not shown,
    // which lets tests ask for parts that may not have been built.
    bool shown(const QString &name) const
    {
        QWidget *widget = m_view->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(m_view.get());
    }

    PrimaryToolActionButton *runButton() const
    {
        return find<PrimaryToolActionButton>(QStringLiteral("mac-scancorrect.run"));
    }

    QString image(const QString &name)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    // Sends one drag event straight to the queue card and tells whether the card accepted it.
    // Anything other than DragLeave and DragEnter is sent as a drop, so a move event cannot be
    // tried through this helper.
    bool sendDrag(QEvent::Type type, const QList<QUrl> &urls = {}, bool withImage = false)
    {
        QWidget *card = find(QStringLiteral("mac-scancorrect.queue"));
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (withImage)
            data.setImageData(QImage(4, 4, QImage::Format_RGB32));
        if (type == QEvent::DragLeave) {
            // A leave event carries no data or position and has no accept answer to read here, so
            // the result of sendEvent() is returned instead.
            QDragLeaveEvent leave;
            return QCoreApplication::sendEvent(card, &leave);
        }
        if (type == QEvent::DragEnter) {
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(card, &enter);
            return enter.isAccepted();
        }
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &drop);
        return drop.isAccepted();
    }

    static QString text(const char *key) { return AppLocalization::string(QLatin1String(key)); }

    // Declared before m_view, which is built over it, so the model is destroyed after the screen.
    MacCorrectionTaskModel m_model;
    std::unique_ptr<MacDocumentScanCorrectionView> m_view;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

} // namespace

TEST_F(ScanCorrectionScreen, FollowsTheQueueFromEmptyToDone)
{
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.queue.empty")));
    EXPECT_FALSE(shown(QStringLiteral("mac-tasks.clear")));
    EXPECT_EQ(runButton()->titleText(), text("mac-scancorrect.cta.idle"));
    EXPECT_TRUE(runButton()->isActionDisabled());
    EXPECT_EQ(m_model.modelContext(), m_history.get()) << "handed over when shown";

    m_model.enqueue({image(QStringLiteral("a.png")), image(QStringLiteral("b.png"))});
    EXPECT_FALSE(shown(QStringLiteral("mac-batch.queue.empty")));
    EXPECT_TRUE(shown(QStringLiteral("mac-tasks.clear")));
    EXPECT_EQ(runButton()->titleText(), AppLocalization::plural(QStringLiteral("mac-scancorrect.cta.run.format"), 2));
    EXPECT_FALSE(runButton()->isActionDisabled());
    EXPECT_FALSE(shown(QStringLiteral("mac-batch.reveal.finder")));

    // Opened before the click, so the steps do not stop and the run goes through to the end.
    release();
    runButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model.isRunning(); }, 30000));
    EXPECT_TRUE(shown(QStringLiteral("mac-scancorrect.summary-card")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("mac-scancorrect.summary"))->text(), *m_model.summaryText());
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.reveal.finder")));
    EXPECT_TRUE(shown(QStringLiteral("mac-tasks.clear")));
    EXPECT_TRUE(runButton()->isActionDisabled()) << "every row done";
    const QList<QLabel *> results = m_view->findChildren<QLabel *>(QStringLiteral("mac-scancorrect.row.saved"));
    // One label for each finished row, in queue order: a.png was queued first, so the first label
    // reads a_corrected.png.
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results.first()->text(), QStringLiteral("a_corrected.png"));

    // The button follows the rows that still lack an output. With both rows done it was disabled,
    // and one new row is enough to enable it again.
    m_model.enqueue({image(QStringLiteral("c.png"))});
    EXPECT_FALSE(runButton()->isActionDisabled()) << "one row undone";
}

// Outputs the history refuses stand, and the summary card says so beside them rather than the
// screen's error line; clearing the queue takes them and their notice away.
TEST_F(ScanCorrectionScreen, ARefusedRecordIsSaidBesideTheOutputs)
{
    // Writing has to be refused before the run tries to record its output. An ASSERT inside the
    // helper would leave only the helper, so this macro is needed to stop the test as well.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    m_model.enqueue({image(QStringLiteral("a.png"))});
    release();
    runButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model.isRunning(); }, 30000));
    // One output and an empty history together show that the refusal cost the record and not the
    // file.
    EXPECT_EQ(m_model.outputs().size(), 1);
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("mac-scancorrect.error")));
    auto *notice = find<ResultNotice>(QStringLiteral("result-card-notice"));
    // find() has already recorded a missing notice; this stops the test before the null pointer is
    // used.
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(m_view.get()));
    EXPECT_TRUE(find(QStringLiteral("mac-scancorrect.summary-card"))->isAncestorOf(notice));
    EXPECT_EQ(notice->textLabel()->text(),
        QStringLiteral("The result was saved, but it could not be added to Recent Files."));
    EXPECT_EQ(notice->accessibleName(), notice->textLabel()->text());

    // The notice is asked again after the click, so this relies on clearing to hide it and not to
    // delete it.
    find<QPushButton>(QStringLiteral("mac-tasks.clear"))->click();
    EXPECT_FALSE(notice->isVisibleTo(m_view.get()));
}

TEST_F(ScanCorrectionScreen, RunningDisablesSettingsButStillTakesDrops)
{
    const QString first = image(QStringLiteral("first.png"));
    m_model.enqueue({first});
    // release() is not called in this test, so the run stays held at 0.7 until TearDown().
    runButton()->click();
    ASSERT_TRUE(m_model.isRunning());
    EXPECT_TRUE(shown(QStringLiteral("mac-scancorrect.running-area")));
    EXPECT_FALSE(shown(QStringLiteral("mac-scancorrect.run")));
    EXPECT_FALSE(shown(QStringLiteral("mac-tasks.clear")));
    for (const char *name :
        {"mac-scancorrect.drop", "mac-batch.lanes", "mac-scancorrect.output", "mac-scancorrect.filter.enhanced"})
        EXPECT_FALSE(find(QLatin1String(name))->isEnabled()) << name;

    const QString dropped = image(QStringLiteral("dropped.png"));
    // One local file and one web address in the same drop: the drop is accepted, but only the
    // local file joins, so the queue grows from 1 to 2.
    const QList<QUrl> urls {QUrl::fromLocalFile(dropped), QUrl(QStringLiteral("https://example.com/x.png"))};
    EXPECT_TRUE(sendDrag(QEvent::DragEnter, urls));
    EXPECT_TRUE(sendDrag(QEvent::Drop, urls));
    EXPECT_EQ(m_model.queue().size(), 2);
    // Bare image data is accepted on entering and on dropping, yet adds no row, because a row
    // needs a file path.
    EXPECT_TRUE(sendDrag(QEvent::DragEnter, {}, true));
    EXPECT_TRUE(sendDrag(QEvent::Drop, {}, true));
    EXPECT_EQ(m_model.queue().size(), 2) << "image data without a file";

    // Leaving and opening the screen again shows the same run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_model.queue().first().progress > 0; }, 30000));
    // The wait above makes sure that 0.7 has reached the model before the screen goes. The held
    // step will not report again, so the new screen can take the value only from the model.
    m_view.reset();
    openScreen();
    EXPECT_TRUE(shown(QStringLiteral("mac-scancorrect.running-area")));
    const QList<QProgressBar *> bars
        = m_view->findChildren<QProgressBar *>(QStringLiteral("mac-scancorrect.row.progress"));
    // The second bar belongs to dropped.png, which joined during the run and has not been started.
    ASSERT_EQ(bars.size(), 2);
    // The bar counts in thousandths: 0.7 x 1000 = 700.
    EXPECT_EQ(bars.first()->value(), 700);
}

TEST_F(ScanCorrectionScreen, DragOutlineStepperAndFolderLabel)
{
    auto *header = find<BatchDropHeader>(QStringLiteral("mac-scancorrect.drop"));
    EXPECT_EQ(header->text(), text("mac-scancorrect.drop.idle"));
    EXPECT_TRUE(sendDrag(QEvent::DragEnter, {QUrl::fromLocalFile(image(QStringLiteral("x.png")))}));
    EXPECT_TRUE(m_view->isDropTargeted());
    EXPECT_EQ(header->text(), text("mac-batch.drop.release"));
    EXPECT_EQ(header->outlineColor(), AppTheme::teal());
    // A leave without a drop has to undo both signs of the drag, the text and the teal outline.
    sendDrag(QEvent::DragLeave);
    EXPECT_EQ(header->text(), text("mac-scancorrect.drop.idle"));
    EXPECT_NE(header->outlineColor(), AppTheme::teal());

    auto *lanes = find<QSpinBox>(QStringLiteral("mac-batch.lanes"));
    // Both steps overshoot on purpose to reach the limits. Five down from the starting count stops
    // at 1, and ten up from there would be 11 but stops at 4; each time the model has to follow
    // the box.
    for (const auto &[steps, expected] : {std::pair {-5, 1}, std::pair {10, 4}}) {
        lanes->stepBy(steps);
        EXPECT_EQ(m_model.laneCount(), expected);
    }

    auto *folder = find<QPushButton>(QStringLiteral("mac-scancorrect.output"));
    // The label shows only the last part of the path, "out", and not the whole path. Once the
    // choice is taken back with nullopt, it changes to the text for no chosen folder.
    EXPECT_EQ(folder->text(),
        AppLocalization::format(QStringLiteral("mac-scancorrect.output.dir.format"), {QStringLiteral("out")}));
    m_model.selectOutputDirectory(std::nullopt);
    EXPECT_EQ(folder->text(), text("mac-scancorrect.output.app"));
}

TEST_F(ScanCorrectionScreen, FilterSegmentsAreNamedByTheirTitleAndChosenByAPress)
{
    for (const DocumentFilterMode mode : DocumentFilterModes::allCases) {
        QWidget *segment = find(QStringLiteral("mac-scancorrect.filter.") + DocumentFilterModes::rawValue(mode));
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(segment);
        ASSERT_TRUE(spoken && spoken->actionInterface());
        EXPECT_EQ(spoken->text(QAccessible::Name), DocumentFilterModes::title(mode));
        // Presses the segment through its accessibility action, the way a screen reader does,
        // without a mouse event. The wait that follows leaves room for a press that takes effect
        // after doAction() has returned.
        spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_model.filterMode() == mode; }, 30000)) << int(mode);
    }
    // Qt reads a single & in button text as the mark of a shortcut letter. A title that contains
    // one makes the name check in the loop count: a name with the sign lost or doubled would not
    // match.
    EXPECT_TRUE(DocumentFilterModes::title(DocumentFilterMode::blackAndWhite).contains(QLatin1Char('&')));
}
