// The video slimming screen over a real video batch, offscreen.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/videoslimming/MacVideoBatchSlimmer.h"
#include "features/conversion/videoslimming/MacVideoSlimmingView.h"
#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"
#include "shared/components/BatchDropHeader.h"
#include "shared/components/BatchQueueRow.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Drives the video slimming view through its named child widgets and checks what they show against
// what the task model behind them holds. The fixture keeps the model apart from the view, so a
// test can throw the view away and build another over the same batch, even in the middle of a run.
// Clips made by the test enter the queue through the model or through a drag event sent to the
// queue card; the run button starts them, and the tests wait on the event loop until the model
// stops. The queue row is also tested alone, built from a plain item.
class VideoSlimmingScreen : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // Must be set before the view is built, because the tests compare English literals such as
        // "Nothing queued yet.". TearDown removes the key again so that the choice does not reach
        // later tests.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        ASSERT_TRUE(m_folder.isValid());
        openScreen();
    }

    void TearDown() override
    {
        // Runs after every test, with or without a run going on. Cancelling does not end the run
        // at once, so the wait below keeps events flowing until the model is idle; only then are
        // the view and the model taken down.
        m_model.cancelRun();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_model.isRunning(); }, 60000));
        m_view.reset();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    void openScreen()
    {
        // The view is built on the fixture's model and gets a plain pointer to the history, which
        // the fixture goes on owning. Calling this again after m_view.reset() gives a fresh view
        // over the same batch.
        m_view = std::make_unique<MacVideoSlimmingView>(m_model, m_history.get());
        m_view->resize(1000, 900);
        m_view->show();
    }

    // Finds a child by object name and type; a widget of that name but another type gives null as
    // well. The failure recorded here does not stop the test, so a null result still reaches the
    // caller.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = m_view->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Asks whether the widget would be visible if the view were, so the answer does not depend on
    // the window really being on a display. A widget that does not exist counts as not shown, so a
    // false result covers both hidden and absent.
    bool shown(const QString &name) const
    {
        QWidget *widget = m_view->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(m_view.get());
    }

    // Looked up again on each call, so after the view is rebuilt the result belongs to the new
    // one.
    PrimaryToolActionButton *runButton() const
    {
        return find<PrimaryToolActionButton>(QStringLiteral("mac-videoslim.run"));
    }

    QString clip(const QString &name, const TestClips::Options &options = {})
    {
        const QString path = TestClips::clip(m_folder.path(), name, options);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // A run that goes on long enough to be looked at.
    void startLongRun()
    {
        // One lane, high quality and 150 frames keep the run busy while a test looks at the
        // screen. The single lane also makes a file added meanwhile wait its turn, which the drop
        // test needs when it expects the status "Queued".
        m_model.setLaneCount(1);
        m_model.setQuality(VideoSlimmingQuality::high);
        m_model.enqueue({clip(QStringLiteral("long.mp4"), {.width = 480, .height = 360, .frames = 150})});
        runButton()->click();
        ASSERT_TRUE(m_model.isRunning());
    }

    void runToTheEnd()
    {
        runButton()->click();
        // The condition also holds if the click started nothing, so it is the checks after this
        // call that prove the work was done. A timeout ends only this helper, not the test that
        // called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model.isRunning(); }, 120000));
    }

    // Sends the event straight to the queue card and returns after it has been handled, so the
    // caller can check the result on its next line. For enter and drop the result tells whether
    // the card accepted the event; for leave it is just what sendEvent returns. A type other than
    // leave or enter is sent as a drop.
    bool sendDrag(QEvent::Type type, const QList<QUrl> &urls = {})
    {
        QWidget *card = find(QStringLiteral("mac-videoslim.queue"));
        // The events hold only a pointer to this data, so it has to live until sendEvent returns.
        QMimeData data;
        data.setUrls(urls);
        if (type == QEvent::DragLeave) {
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

    MacVideoTaskModel m_model;
    // Declared after the model it is built on, so it is also destroyed before it.
    std::unique_ptr<MacVideoSlimmingView> m_view;
};

} // namespace

TEST_F(VideoSlimmingScreen, AnEmptyQueueOffersNothingToRun)
{
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.queue.empty")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("mac-batch.queue.empty"))->text(), QStringLiteral("Nothing queued yet."));
    EXPECT_FALSE(shown(QStringLiteral("mac-tasks.clear")));
    // Without items the button stays in place but disabled; during a run it is not shown at all.
    EXPECT_TRUE(runButton()->isActionDisabled());
    EXPECT_EQ(runButton()->titleText(), AppLocalization::string(QStringLiteral("mac-videoslim.cta.idle")));
    EXPECT_FALSE(shown(QStringLiteral("mac-videoslim.summary-card")));
    EXPECT_FALSE(shown(QStringLiteral("mac-videoslim.error")));
    EXPECT_EQ(m_model.modelContext(), m_history.get()) << "the screen hands its history over when shown";
    // A new batch's settings.
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("mac-videoslim.quality.standard"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("mac-videoslim.mute"))->isChecked());
    EXPECT_EQ(find<QSpinBox>(QStringLiteral("mac-batch.lanes"))->value(), 2);
}

// The batch's error shows in the screen's column as the shared inline card, in plain text that a
// screen reader speaks, and goes with it.
TEST_F(VideoSlimmingScreen, TheBatchErrorShowsInTheInlineErrorCard)
{
    auto *card = find<InlineErrorCard>(QStringLiteral("mac-videoslim.error"));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisibleTo(m_view.get()));
    // The tags are there to show that the message is not read as markup. QLabel::text() returns
    // them in either format, so it is the textFormat() check below that proves they appear
    // literally.
    const ProcessingError error = ProcessingError::invalidOperation(QStringLiteral("<b>Disk</b> full"));
    m_model.setError(error);
    EXPECT_TRUE(card->isVisibleTo(m_view.get()));
    EXPECT_EQ(card->error(), error);
    EXPECT_EQ(card->textLabel()->text(), QStringLiteral("<b>Disk</b> full"));
    EXPECT_EQ(card->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->accessibleName(), card->textLabel()->text());
    // An empty optional clears the error, and the card hides again without the view being rebuilt.
    m_model.setError(std::nullopt);
    EXPECT_FALSE(card->isVisibleTo(m_view.get()));
}

// The title counts the whole queue, while the enabled state depends on whether an item still lacks
// output. Three finished videos therefore give a disabled "Slim 3 videos", and a fourth one gives
// an enabled "Slim 4 videos" although only one is left to do.
TEST_F(VideoSlimmingScreen, TheRunButtonCountsEveryItemAndWaitsForOneWithoutOutput)
{
    m_model.enqueue({clip(QStringLiteral("a.mp4")), clip(QStringLiteral("b.mov")), clip(QStringLiteral("c.m4v"))});
    EXPECT_FALSE(runButton()->isActionDisabled());
    runToTheEnd();
    EXPECT_TRUE(runButton()->isActionDisabled()) << "three done";
    EXPECT_EQ(runButton()->titleText(), QStringLiteral("Slim 3 videos"));
    EXPECT_TRUE(shown(QStringLiteral("mac-tasks.clear")));
    EXPECT_FALSE(shown(QStringLiteral("mac-batch.queue.empty")));

    // The summary with its reveal button; each row shows its saving in teal.
    EXPECT_TRUE(shown(QStringLiteral("mac-videoslim.summary-card")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("mac-videoslim.summary"))->text(), *m_model.summaryText());
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.reveal.finder")));
    const QList<BatchQueueRow *> rows = m_view->findChildren<BatchQueueRow *>();
    ASSERT_EQ(rows.size(), 3);
    for (BatchQueueRow *row : rows) {
        // The bar counts in thousandths, so a finished item with progress 1.0 stands at 1000.
        EXPECT_EQ(row->progressBar()->value(), 1000);
        EXPECT_TRUE(row->savedLabel()->isVisibleTo(row));
        EXPECT_EQ(row->statusLabel()->palette().color(QPalette::WindowText), AppTheme::teal());
    }

    m_model.enqueue({clip(QStringLiteral("d.mp4"))});
    EXPECT_FALSE(runButton()->isActionDisabled()) << "one without output";
    EXPECT_EQ(runButton()->titleText(), QStringLiteral("Slim 4 videos"));

    // Clearing takes finished and waiting items alike, and the summary goes with them.
    find<QPushButton>(QStringLiteral("mac-tasks.clear"))->click();
    EXPECT_TRUE(m_model.queue().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("mac-videoslim.summary-card")));
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.queue.empty")));
}

TEST_F(VideoSlimmingScreen, WhileRunningTheSettingsRestButADropStillQueues)
{
    startLongRun();
    // The drop header is disabled too, yet the drop below works, because the event goes to the
    // queue card and not to the header.
    for (const char *name : {"mac-videoslim.quality.compact", "mac-videoslim.quality.high", "mac-videoslim.mute",
             "mac-batch.lanes", "mac-videoslim.drop"})
        EXPECT_FALSE(find(QLatin1String(name))->isEnabled()) << name;
    EXPECT_FALSE(shown(QStringLiteral("mac-tasks.clear")));
    EXPECT_FALSE(shown(QStringLiteral("mac-videoslim.run")));
    EXPECT_TRUE(shown(QStringLiteral("tool-wait-guidance")));
    EXPECT_TRUE(shown(QStringLiteral("mac-videoslim.running")));
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.action.cancel")));

    const QString dropped = clip(QStringLiteral("dropped.mov"));
    // This address has the path of a clip that really exists on disk. Code that took the path
    // without looking at the scheme would queue it, and the size below would be 3 instead of 2.
    QUrl web(QStringLiteral("http://example.invalid"));
    web.setPath(clip(QStringLiteral("named-by-web.mp4")));
    // One local file among the addresses is enough for the drag to be accepted.
    EXPECT_TRUE(sendDrag(QEvent::DragEnter, {web, QUrl::fromLocalFile(dropped)}));
    EXPECT_TRUE(sendDrag(QEvent::Drop, {web, QUrl::fromLocalFile(dropped)}));
    ASSERT_EQ(m_model.queue().size(), 2) << "only the local file";
    EXPECT_EQ(m_model.queue().last().path, dropped);
    EXPECT_EQ(m_model.queue().last().status, QStringLiteral("Queued"));

    find<QPushButton>(QStringLiteral("mac-batch.action.cancel"))->click();
    // The cancel click only asks for the end; the run button comes back once the model has
    // stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model.isRunning(); }, 60000));
    EXPECT_TRUE(shown(QStringLiteral("mac-videoslim.run")));
    EXPECT_TRUE(find(QStringLiteral("mac-videoslim.drop"))->isEnabled());
}

TEST_F(VideoSlimmingScreen, SettingsReachTheBatchAndTheLanesStopAtOneAndFour)
{
    auto *lanes = find<QSpinBox>(QStringLiteral("mac-batch.lanes"));
    // The box starts at 2, so five steps up would be 7 and stop at 4. Nine steps down from there
    // would be -5 and stop at 1. The model and the spoken name must follow the limited value, with
    // the singular form for one lane.
    lanes->stepBy(5);
    EXPECT_EQ(lanes->value(), 4);
    EXPECT_EQ(m_model.laneCount(), 4);
    EXPECT_EQ(lanes->accessibleName(), QStringLiteral("4 parallel lanes"));
    lanes->stepBy(-9);
    EXPECT_EQ(lanes->value(), 1);
    EXPECT_EQ(m_model.laneCount(), 1);
    EXPECT_EQ(lanes->accessibleName(), QStringLiteral("1 parallel lane"));

    find<QAbstractButton>(QStringLiteral("mac-videoslim.quality.compact"))->click();
    EXPECT_EQ(m_model.quality(), VideoSlimmingQuality::compact);
    // The quality segments read in the interface language.
    const QStringList qualities {QStringLiteral("Save Space"), QStringLiteral("Recommended"), QStringLiteral("Sharp")};
    for (VideoSlimmingQuality quality : VideoSlimmingQualities::allCases()) {
        const auto *segment = find<QAbstractButton>(
            QStringLiteral("mac-videoslim.quality.") + VideoSlimmingQualities::rawValue(quality));
        EXPECT_EQ(segment->text(), qualities.at(int(quality)));
        EXPECT_EQ(segment->accessibleName(), qualities.at(int(quality)));
    }
    find<QCheckBox>(QStringLiteral("mac-videoslim.mute"))->click();
    EXPECT_TRUE(m_model.isMuted());
}

TEST_F(VideoSlimmingScreen, AHoveringDragTurnsTheDropZoneTeal)
{
    auto *header = find<BatchDropHeader>(QStringLiteral("mac-videoslim.drop"));
    const QString idle = AppLocalization::string(QStringLiteral("mac-videoslim.drop.idle"));
    EXPECT_EQ(header->text(), idle);
    EXPECT_NE(header->outlineColor(), AppTheme::teal());
    // A local video is used because the zone changes only for a drag that the card accepts.
    EXPECT_TRUE(sendDrag(QEvent::DragEnter, {QUrl::fromLocalFile(clip(QStringLiteral("a.mp4")))}));
    EXPECT_TRUE(m_view->isDropTargeted());
    EXPECT_EQ(header->text(), QStringLiteral("Release to add"));
    EXPECT_EQ(header->outlineColor(), AppTheme::teal());
    // The return value is ignored here; what counts is that text, outline and flag all go back to
    // idle.
    sendDrag(QEvent::DragLeave);
    EXPECT_FALSE(m_view->isDropTargeted());
    EXPECT_EQ(header->text(), idle);
    EXPECT_NE(header->outlineColor(), AppTheme::teal());
}

TEST(BatchQueueRowView, ClampsTheBarAndShowsTheSavingOnlyWhenThereIsOne)
{
    struct Case
    {
        double progress;
        std::optional<QString> saved;
        int bar;
    };
    // Progress outside 0 to 1 is limited before it is scaled: -0.4 gives 0, 0.5 gives 500 and 1.7
    // gives 1000. The saving alone decides the colour of the status, teal with one and muted
    // without, whatever the progress is.
    for (const Case &c :
        {Case {-0.4, std::nullopt, 0}, Case {0.5, std::nullopt, 500}, Case {1.7, QStringLiteral("Saved 40%"), 1000}}) {
        BatchItem item;
        item.path = QStringLiteral("/videos/holiday.mov");
        // Sizes are shown in decimal units, so 2,400,000 bytes read as "2.4 MB".
        item.size = 2'400'000;
        item.progress = c.progress;
        item.status = QStringLiteral("status");
        item.savedText = c.saved;
        // The name given here is the prefix of the child names looked up below, such as
        // "mac-videoslim.row.size".
        BatchQueueRow row(item, QStringLiteral("mac-videoslim.row"), 150);
        EXPECT_EQ(row.progressBar()->value(), c.bar) << c.progress;
        EXPECT_EQ(row.savedLabel()->isVisibleTo(&row), c.saved.has_value());
        EXPECT_EQ(row.statusLabel()->palette().color(QPalette::WindowText),
            c.saved ? AppTheme::teal() : AppTheme::mutedInk());
        EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("mac-videoslim.row.size"))->text(), QStringLiteral("2.4 MB"));
        EXPECT_EQ(
            row.findChild<QLabel *>(QStringLiteral("mac-videoslim.row.name"))->text(), QStringLiteral("holiday.mov"));
    }
}

TEST_F(VideoSlimmingScreen, FinishedRowsAndTheSummaryFollowALanguageSwitch)
{
    // Eight bytes of text under a movie name make this item fail while a.mp4 succeeds, which is
    // what gives a partial summary.
    const QString damaged = m_folder.filePath(QStringLiteral("damaged.mp4"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no movie");
    file.close();
    m_model.enqueue({clip(QStringLiteral("a.mp4")), damaged});
    runToTheEnd();
    // Copied before the switch, since the model is asked for its summary again in the new
    // language.
    const QString english = *m_model.summaryText();
    // Added after the run so that it stays queued; the rows then cover one finished, one failed
    // and one waiting item.
    m_model.enqueue({clip(QStringLiteral("b.mp4"))});
    // The window is built again in the new language over the same batch.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // The old view goes first, so that two views never share the model at once.
    m_view.reset();
    openScreen();
    const QList<BatchQueueRow *> rows = m_view->findChildren<BatchQueueRow *>();
    ASSERT_EQ(rows.size(), 3);
    const BatchItem &done = m_model.queue().first();
    // The expected texts are made again here, in German, from the sizes and the error. Rows that
    // had kept their wording from the time of the run would still be English and fail.
    const qint64 outputBytes = QFileInfo(*done.output).size();
    EXPECT_EQ(rows.first()->savedLabel()->text(), MacVideoTaskModel::savedText(done.size, outputBytes));
    EXPECT_EQ(rows.at(1)->statusLabel()->text(), ProcessingError::unreadableFile(damaged).errorDescription());
    EXPECT_EQ(rows.last()->statusLabel()->text(), AppLocalization::string(QStringLiteral("mac-batch.status.queued")));
    const QString german = find<QLabel>(QStringLiteral("mac-videoslim.summary"))->text();
    EXPECT_NE(german, english);
    // One video finished and one failed, so both numbers are 1; the queued third video is not
    // counted.
    EXPECT_EQ(german,
        AppLocalization::plural(QStringLiteral("mac-videoslim.summary.partial.format"), 1, {qint64(1), qint64(1)}));
}

TEST_F(VideoSlimmingScreen, ClosingAndReopeningShowsTheSameRun)
{
    startLongRun();
    // The run belongs to the model, so destroying the view in the middle of it must not end it.
    // TearDown cancels it later.
    m_view.reset();
    EXPECT_TRUE(m_model.isRunning()) << "leaving the screen stops nothing";
    openScreen();
    EXPECT_FALSE(m_view->isDropTargeted());
    EXPECT_FALSE(m_view->isShowingFileImporter());
    // The new view saw no start of the run, so it has to read the running state and the rows from
    // the model when it is built.
    EXPECT_TRUE(shown(QStringLiteral("mac-batch.action.cancel")));
    const QList<BatchQueueRow *> rows = m_view->findChildren<BatchQueueRow *>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->findChild<QLabel *>(QStringLiteral("mac-videoslim.row.name"))->text(),
        QStringLiteral("long.mp4"));
}
