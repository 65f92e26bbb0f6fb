// The health log screen driven as a user would, offscreen, on a real store folder.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/health/HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogView.h"
#include "features/health/HealthTimelineList.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "support/MemoryHealthStore.h"

using namespace HealthTestSupport;

namespace {

// The fixture shows a real HealthLogView over a store in a temporary folder and drives it with
// synthetic keys, clicks and dialog answers queued in advance. SetUp builds the store first, then
// the model that points at it, then the view. The tests compare what the widgets show with the
// model, the store's entries and the bytes on disk. Members are destroyed in reverse order, so the
// view goes before the store and the HealthKitService whose addresses were handed to the model.
class HealthLogViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Unlike the folder, these settings are shared by the whole process. The value is written
        // before the model is built, because the model receives the same settings object.
        Settings::standard().setValue(HealthLogModel::syncSettingKey, false);
        store = std::make_unique<HealthStore>(dir.filePath(QStringLiteral("health")));
        auto *model = new HealthLogModel(
            HealthLogModel::Environment {store.get(), &healthKit, &Settings::standard(), &Clock::system()});
        view = std::make_unique<HealthLogView>(model);
        view->resize(900, 800);
        view->show();
        // The tests rely on isVisible() and on clicks at widget positions, which need a window
        // that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Focus moves only within the active window.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    QLineEdit *input(const char *name) { return view->findChild<QLineEdit *>(QString::fromLatin1(name)); }

    // Replaces the field's content through key events, as a user would. Without selectAll, typing
    // 130 into a field holding 128 would join the two numbers instead of replacing the first.
    void type(const char *name, const char *text)
    {
        QLineEdit *field = input(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }

    // The disabled check comes first so that a click without effect is not mistaken for a refused
    // save. A failed ASSERT leaves only this helper, so callers check the store themselves
    // afterwards.
    void clickSave()
    {
        auto *save = view->findChild<PrimaryToolActionButton *>(QStringLiteral("health.save"));
        ASSERT_FALSE(save->isActionDisabled());
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // Reads the file again on every call, so the tests see what was written and not what the store
    // holds in memory.
    QByteArray fileOnDisk() const { return readFile(store->fileURL()); }

    QTemporaryDir dir;
    HealthKitService healthKit {std::make_unique<MemoryHealthStore>()};
    std::unique_ptr<HealthStore> store;
    std::unique_ptr<HealthLogView> view;
};

// Follows one entry through its life: saved as 128/82/71, edited to 130/85/71, then deleted. The
// file is checked after every change, since the store's list alone would not prove that anything
// was written.
TEST_F(HealthLogViewTest, SaveEditAndDeleteFollowTheFileOnDisk)
{
    auto *timeline = view->timeline();
    EXPECT_FALSE(timeline->isVisible());
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("health.timeline.count"))->text(), QStringLiteral("0"));

    type("health.input.systolic", "128");
    // The keyboard step shows under the pressures and Return moves on.
    auto *next = view->findChild<QPushButton *>(QStringLiteral("health.keyboard.next"));
    EXPECT_TRUE(next->isVisible());
    // The window may not be the active one on a busy machine: the step is read from the screen's state.
    QTest::keyClick(input("health.input.systolic"), Qt::Key_Return);
    EXPECT_EQ(view->model().focusedField(), InputField::diastolic);
    type("health.input.diastolic", "82");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(view->model().focusedField(), InputField::pulse);
    // Pulse is the last of the three fields, so there is no further step to offer.
    EXPECT_FALSE(next->isVisible());
    type("health.input.pulse", "71");
    clickSave();
    // This must stop the test on failure, as the steps below use row 0 and the first entry.
    ASSERT_EQ(store->entries().size(), 1);
    EXPECT_TRUE(fileOnDisk().contains("128"));
    EXPECT_TRUE(input("health.input.systolic")->text().isEmpty());
    EXPECT_TRUE(timeline->isVisible());
    EXPECT_EQ(timeline->entries()->rowCount(), 1);

    // Edit from the row's pencil.
    QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, timeline->editButtonRect(0).center());
    // The pencil loads the stored reading back into the fields that the save had emptied.
    EXPECT_EQ(input("health.input.systolic")->text(), QStringLiteral("128"));
    // The metric cannot be switched while an entry is being edited. findChild returns the first
    // button it finds under the control, and that one stands for the rest.
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("health-metric"))->findChild<QPushButton *>()->isEnabled());
    // Only the two pressures are typed again, so the 71 expected below has to come from the entry
    // that was loaded.
    type("health.input.systolic", "130");
    type("health.input.diastolic", "85");
    clickSave();
    ASSERT_EQ(store->entries().size(), 1);
    // The session is taken from the stored entry itself, so this comparison tests the kind of
    // payload and the three numbers but not the session.
    EXPECT_EQ(store->entries().first().payload,
        pressure(130, 85, 71, store->entries().first().payload.bloodPressure()->session));
    EXPECT_TRUE(fileOnDisk().contains("130"));
    // An edit replaces the old reading in the file. It does not leave it there beside the new one.
    EXPECT_FALSE(fileOnDisk().contains("128"));

    // Delete: cancelling keeps the entry, confirming removes it.
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    // Answers are queued before the action that opens the box, because nobody is there to press a
    // button.
    QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, timeline->deleteButtonRect(0).center());
    // An empty queue shows only that the box took its answer. The events processed next let the
    // follow-up run, so that a wrong deletion would show in the count below.
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBoxes::queuedAnswerCount() == 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(store->entries().size(), 1);
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    // The second deletion goes by keyboard. The key acts on the current row, so focus and index
    // are set first.
    timeline->setFocus();
    timeline->setCurrentIndex(timeline->entries()->index(0));
    QTest::keyClick(timeline, Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->entries().isEmpty(); }, 5000));
    const QList<MessageBoxes::Shown> asked = MessageBoxes::takeAnsweredBoxes();
    // Both boxes were recorded, the cancelled one and the confirmed one, and both must have asked
    // the same question.
    ASSERT_EQ(asked.size(), 2);
    for (const MessageBoxes::Shown &box : asked)
        EXPECT_EQ(box.text, AppLocalization::string("health.delete.confirm"));
    EXPECT_FALSE(fileOnDisk().contains("130"));
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("health.empty"))->isVisible());
}

// A reading out of range is refused in the entry card's inline error, and a good one clears it.
TEST_F(HealthLogViewTest, ARefusedReadingShowsInTheInlineErrorCard)
{
    auto *error = view->findChild<InlineErrorCard *>(QStringLiteral("health.error"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isVisible());
    type("health.input.systolic", "400");
    type("health.input.diastolic", "82");
    // The save button stays enabled with 400 in the field: the range is judged on saving, not by
    // blocking the button.
    clickSave();
    EXPECT_TRUE(store->entries().isEmpty());
    ASSERT_TRUE(view->model().error());
    EXPECT_TRUE(error->isVisible());
    // The card must carry the model's own error, and its text must reach screen readers through
    // the accessible name as well.
    EXPECT_EQ(error->error(), view->model().error());
    const QString text = AppLocalization::string(QStringLiteral("health.error.systolicRange"));
    EXPECT_EQ(error->textLabel()->text(), text);
    EXPECT_EQ(error->accessibleName(), text);

    // Only the systolic value is typed again. The save can succeed only if the refusal left 82 in
    // its field, and the empty pulse shows that a reading may go without one.
    type("health.input.systolic", "120");
    clickSave();
    EXPECT_EQ(store->entries().size(), 1);
    EXPECT_FALSE(error->isVisible());
}

TEST_F(HealthLogViewTest, ImportsReportWhatTheyReadAndClearingAsksInTheBox)
{
    // The banner is compared with literal English text below, so the language is fixed for this
    // test and the setting is removed at the end.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // Runs one import through the button. The file answer and the spy are in place before the
    // click, and wait() counts only a signal that arrives after it starts, so the import has to
    // finish from the event loop.
    const auto import = [this](const char *name, const char *contents) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeFile(path, contents));
        FileDialogs::queueFilesAnswer({path});
        QSignalSpy finished(&view->model(), &HealthLogModel::importFinished);
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("health.import")), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(10000));
        QCoreApplication::processEvents();
    };
    const auto banner = [this] { return view->findChild<QLabel *>(QStringLiteral("health.banner")); };

    // A device's table with the time of day in a column of its own.
    ASSERT_NO_FATAL_FAILURE(import("Blutdruck.csv",
        "Datum;Uhrzeit;Systolisch (mmHg);Diastolisch (mmHg);Puls (1/min)\n15.12.2026;07:12;135;86;74\n"
        "15.12.2026;19:40;128;82;70\n16.12.2026;7h12;130;84;72\n"));
    EXPECT_EQ(banner()->text(), QStringLiteral("Imported: +2 \u00b7 1 skipped\nLine 4: time not understood"));
    QList<QDateTime> moments;
    for (const HealthEntry &entry : store->entries())
        moments << entry.measuredAt;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The table names no zone, so its times count as local: in a zone one hour ahead of UTC, 19:40
    // becomes 18:40 UTC. The later reading comes first although the file lists it second.
    EXPECT_EQ(moments,
        (QList<QDateTime> {QDateTime(QDate(2026, 12, 15), QTime(19, 40), zone).toUTC(),
            QDateTime(QDate(2026, 12, 15), QTime(7, 12), zone).toUTC()}));

    // A table of something else says what the JSON path says.
    ASSERT_NO_FATAL_FAILURE(import("people.csv", "name,age\nAda,36\nAlan,41\n"));
    EXPECT_EQ(banner()->text(), AppLocalization::string("health.import.notHealthLog"));
    // A refused table leaves the entries of the earlier import alone.
    EXPECT_EQ(store->entries().size(), 2);

    // A monitor photo starts a new reading: the import's report goes.
    const QString photo = dir.filePath(QStringLiteral("monitor.png"));
    // The content need not be a picture: choosing a photo is enough to remove the banner, and the
    // failed load must still end with no photo item.
    ASSERT_TRUE(writeFile(photo, "not a picture"));
    PhotoPickerDialog::queueAnswer({photo});
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("health.photo.picker")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !banner()->isVisibleTo(view.get()); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().photoItem().has_value(); }, 10000));

    // Deleting everything asks in the box itself.
    MessageBoxes::takeAnsweredBoxes();
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("health.clear")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBoxes::queuedAnswerCount() == 0; }, 5000));
    QCoreApplication::processEvents();
    const QList<MessageBoxes::Shown> asked = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().text, AppLocalization::string("health.clear.confirm"));
    EXPECT_EQ(store->entries().size(), 2);
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

// With 200 rows the page is far taller than the window, so the entry card is out of sight when the
// last row is opened for editing.
TEST_F(HealthLogViewTest, EditingTheLastOfManyRowsBringsTheEntryCardToTheTop)
{
    QList<HealthEntry> entries;
    const QDateTime start = utc("2024-01-01T08:00:00Z");
    // The kinds rotate by i % 3: 0 is a weight of 60, 1 a glucose of 5.1, 2 a pressure of 112/72.
    // Each entry lies an hour after the one before, so no two share a moment.
    for (int i = 0; i < 200; ++i)
        entries.append(entry(i % 3 == 0 ? weight(60 + i % 20)
                : i % 3 == 1            ? glucose(5 + (i % 10) / 10.0)
                                        : pressure(110 + i % 40, 70 + i % 20),
            start.addSecs(3600 * i)));
    // All 200 must count as added. A dropped entry would shift the row number used below.
    ASSERT_EQ(store->merge(entries).added, 200);
    auto *timeline = view->timeline();
    ASSERT_EQ(timeline->entries()->rowCount(), 200);
    QScrollBar *bar = view->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int last = 199;
    timeline->setFocus();
    timeline->setCurrentIndex(timeline->entries()->index(last));
    QTest::keyClick(timeline, Qt::Key_Return);
    // The card's y within the scrolled content equals the scroll value that puts the card at the
    // top edge. The bar is polled for it, since the move may take several turns of the event loop.
    const int cardTop = view->entryCard()->mapTo(view->scrollArea()->widget(), QPoint()).y();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == cardTop; }, 5000)) << bar->value() << " " << cardTop;
    EXPECT_EQ(view->model().editingEntry()->id, timeline->entries()->entryAt(last).id);
}

} // namespace
