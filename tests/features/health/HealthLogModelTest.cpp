// The health log screen's state and operations, on a real store folder and an in-memory
// system health store.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/services/health/HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogModel.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "support/MemoryHealthStore.h"
#include "support/TestTexts.h"

using namespace HealthTestSupport;

namespace {

// The key of the screen's error: a "health." text.
std::optional<QString> healthLogErrorKey(const HealthLogModel &screen)
{
    // No error becomes nullopt, so a test compares the expected key, or its absence, in a single
    // expression.
    if (!screen.error())
        return std::nullopt;
    return screen.error()->localizationKey();
}

// Time and zone are fixed here: a manual clock and Shanghai, which is eight hours ahead of UTC.
// Results thus do not depend on the machine's clock or zone. The store is declared last and is
// destroyed before the folder it lives in.
class HealthLogModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settings::standard().setValue(HealthLogModel::syncSettingKey, false);
    }

    // The store opens on first use, not in SetUp, so a test can put a file in its folder
    // beforehand. Later calls return the same store, which lets several models in one test share
    // the entries.
    HealthStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<HealthStore>(dir.filePath(QStringLiteral("health")), shanghai);
        return *m_store;
    }

    std::unique_ptr<HealthLogModel> model(const char *localTime = "2024-05-01T09:15:00")
    {
        // The text has no zone and is first read as local time. setTimeZone keeps the wall-clock
        // reading and changes only the zone, so 09:15 means 09:15 in Shanghai, 01:15 UTC, on any
        // machine. Calling model() again also moves the shared clock.
        QDateTime now = QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODate);
        now.setTimeZone(shanghai);
        clock.setCurrentDateTime(now);
        return std::make_unique<HealthLogModel>(
            HealthLogModel::Environment {&store(), &healthKit, &Settings::standard(), &clock, shanghai});
    }

    QTemporaryDir dir;
    QTimeZone shanghai {QByteArrayLiteral("Asia/Shanghai")};
    ManualClock clock;
    // healthKit owns this object; the pointer is kept to grant types and to look at what was
    // written. It has to be declared before healthKit, whose initialiser uses it.
    MemoryHealthStore *memory = new MemoryHealthStore;
    HealthKitService healthKit {std::unique_ptr<SystemHealthStore>(memory), shanghai};
    std::unique_ptr<HealthStore> m_store;
};

TEST_F(HealthLogModelTest, SessionFollowsTheHourUntilChosenByHand)
{
    // The times sit on the edges of the ranges: morning runs from 05:00 to 10:59, evening starts
    // at 18:00 and still holds at 00:30, and 01:00 to 04:59 and 11:00 to 17:59 are other.
    const struct
    {
        const char *time;
        BPSession session;
    } cases[] = {
        {"2024-05-01T00:30:00", BPSession::evening},
        {"2024-05-01T01:00:00", BPSession::other},
        {"2024-05-01T04:59:00", BPSession::other},
        {"2024-05-01T05:00:00", BPSession::morning},
        {"2024-05-01T10:59:00", BPSession::morning},
        {"2024-05-01T11:00:00", BPSession::other},
        {"2024-05-01T17:59:00", BPSession::other},
        {"2024-05-01T18:00:00", BPSession::evening},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model(c.time)->session(), c.session) << c.time;

    auto screen = model("2024-05-01T20:00:00");
    QDateTime morning = screen->measuredAt();
    morning.setTime(QTime(7, 30));
    // Until a session is chosen, a new measuring time moves it along: the screen opened at 20:00,
    // and 07:30 makes it morning.
    screen->setMeasuredAt(morning);
    EXPECT_EQ(screen->session(), BPSession::morning);
    screen->chooseSession(BPSession::evening);
    // Eight hours after 07:30 is 15:30, which alone would give other. The session chosen by hand
    // stays until resetSession() drops the choice and derives it again from the measuring time.
    screen->setMeasuredAt(morning.addSecs(3600 * 8));
    EXPECT_EQ(screen->session(), BPSession::evening);
    EXPECT_TRUE(screen->sessionTouched());
    screen->resetSession();
    EXPECT_EQ(screen->session(), BPSession::other);
    EXPECT_FALSE(screen->sessionTouched());

    // Raw values match by exact case, so a capitalised name is unknown, and so is a null string.
    EXPECT_FALSE(InputFields.fromRawValue(QStringLiteral("Systolic")));
    EXPECT_FALSE(InputFields.fromRawValue(QString()));
    EXPECT_EQ(InputFields.fromRawValue(QStringLiteral("pulse")), InputField::pulse);
}

TEST_F(HealthLogModelTest, MetricSwitchKeepsTextsAndDropsFocusErrorAndPhoto)
{
    auto screen = model();
    // The x is no number and makes save() fail, so that there is an error for the metric switch to
    // clear.
    screen->setText(InputField::systolic, QStringLiteral("x"));
    screen->setText(InputField::diastolic, QStringLiteral("80"));
    screen->setFocusedField(InputField::diastolic);
    screen->save();
    ASSERT_EQ(healthLogErrorKey(*screen), QStringLiteral("health.error.systolicRange"));
    // Everything a photo can leave on the screen is set by hand: the preview, the request, the
    // recognised values and the message. Without these, the checks after the switch would pass on
    // a screen that never had them.
    PhotoReading reading {QUuid::createUuid(), QImage(4, 4, QImage::Format_RGB32), std::nullopt, {}, true};
    screen->setPreviewImage(reading.image);
    screen->setRecognitionRequest(reading);
    screen->setAutomaticValues({{InputField::systolic, QStringLiteral("x")}});
    screen->setOcrMessageKey(QStringLiteral("photo.review"));

    screen->setMetric(HealthMetric::weight);
    EXPECT_FALSE(screen->focusedField());
    EXPECT_FALSE(screen->error());
    EXPECT_FALSE(screen->previewImage());
    EXPECT_FALSE(screen->recognitionRequest());
    EXPECT_TRUE(screen->automaticValues().isEmpty());
    EXPECT_FALSE(screen->ocrMessageKey());
    // Switching back shows that the typed texts were kept, even the x that could not be saved.
    screen->setMetric(HealthMetric::bloodPressure);
    EXPECT_EQ(screen->systolicText(), QStringLiteral("x"));
    EXPECT_EQ(screen->diastolicText(), QStringLiteral("80"));

    // The keyboard step: systolic, diastolic, pulse, then none.
    screen->setFocusedField(InputField::systolic);
    ASSERT_TRUE(screen->hasNextStep());
    screen->nextStep();
    EXPECT_EQ(screen->focusedField(), InputField::diastolic);
    screen->nextStep();
    EXPECT_EQ(screen->focusedField(), InputField::pulse);
    // Pulse ends the blood pressure chain, while glucose and weight are single fields, so none of
    // the three has a field to step to.
    for (const InputField field : {InputField::pulse, InputField::glucose, InputField::weight}) {
        screen->setFocusedField(field);
        EXPECT_FALSE(screen->hasNextStep());
    }
}

TEST_F(HealthLogModelTest, SavingReadsTextsStrictly)
{
    // Texts are not trimmed: a trailing or leading space is refused, while a plus sign and a
    // decimal comma are accepted. A diastolic text that is no whole number, such as 80.5, reports
    // the systolic range; 170 does parse and reports the diastolic one. With 90 over 95 both
    // values pass their ranges and only their order fails.
    const struct
    {
        HealthMetric metric;
        QList<std::pair<InputField, const char *>> texts;
        const char *error;
        std::optional<HealthPayload> stored;
    } cases[] = {
        {HealthMetric::bloodPressure, {{InputField::systolic, "120 "}, {InputField::diastolic, "80"}},
            "error.systolicRange", {}},
        {HealthMetric::bloodPressure, {{InputField::systolic, "120"}, {InputField::diastolic, "80.5"}},
            "error.systolicRange", {}},
        {HealthMetric::bloodPressure, {{InputField::systolic, "+120"}, {InputField::diastolic, "80"}}, nullptr,
            pressure(120, 80, std::nullopt, BPSession::morning)},
        {HealthMetric::bloodPressure,
            {{InputField::systolic, "120"}, {InputField::diastolic, "80"}, {InputField::pulse, "  "}},
            "error.pulseRange", {}},
        {HealthMetric::bloodPressure, {{InputField::systolic, "120"}, {InputField::diastolic, "170"}},
            "error.diastolicRange", {}},
        {HealthMetric::bloodPressure, {{InputField::systolic, "90"}, {InputField::diastolic, "95"}}, "error.order", {}},
        {HealthMetric::bloodPressure,
            {{InputField::systolic, "128"}, {InputField::diastolic, "82"}, {InputField::pulse, "71"}}, nullptr,
            pressure(128, 82, 71, BPSession::morning)},
        {HealthMetric::bloodGlucose, {{InputField::glucose, "5,6"}}, nullptr, glucose(5.6)},
        {HealthMetric::bloodGlucose, {{InputField::glucose, "5.6.1"}}, "error.glucoseRange", {}},
        {HealthMetric::bloodGlucose, {{InputField::glucose, "inf"}}, "error.glucoseRange", {}},
        {HealthMetric::bloodGlucose, {{InputField::glucose, "nan"}}, "error.glucoseRange", {}},
        {HealthMetric::bloodGlucose, {{InputField::glucose, "50"}}, "error.glucoseRange", {}},
        {HealthMetric::weight, {{InputField::weight, "70.5"}}, nullptr, weight(70.5)},
        {HealthMetric::weight, {{InputField::weight, " 70"}}, "error.weightRange", {}},
        {HealthMetric::weight, {{InputField::weight, "1e3"}}, "error.weightRange", {}},
    };
    for (const auto &c : cases) {
        // Clearing the log and building a new model for each case keeps the count at one or zero
        // and stops texts or errors from carrying over.
        store().removeAll();
        auto screen = model();
        screen->setMetric(c.metric);
        for (const auto &[field, value] : c.texts)
            screen->setText(field, QString::fromLatin1(value));
        // The button is enabled for unusable texts too. They are judged only in save(), which is
        // what lets each case reach its error.
        ASSERT_TRUE(screen->canSave());
        screen->save();
        const std::optional<QString> error
            = c.error ? std::optional(QStringLiteral("health.") + QString::fromLatin1(c.error)) : std::nullopt;
        EXPECT_EQ(healthLogErrorKey(*screen), error) << c.texts.first().second;
        // A successful save stores the entry and empties the field. A refused one stores nothing
        // and leaves the text exactly as typed, spaces included, so the user can correct it.
        if (c.stored) {
            ASSERT_EQ(store().entries().size(), 1);
            EXPECT_EQ(store().entries().first().payload, *c.stored);
            EXPECT_EQ(screen->banner(), text("health.saved"));
            EXPECT_TRUE(screen->text(c.texts.first().first).isEmpty());
        } else {
            EXPECT_TRUE(store().entries().isEmpty());
            EXPECT_EQ(screen->text(c.texts.first().first), QString::fromLatin1(c.texts.first().second));
        }
    }

    // 100 mg/dL passes the range check in mmol/L and is kept in its unit.
    store().removeAll();
    auto screen = model();
    screen->setMetric(HealthMetric::bloodGlucose);
    // 100 mg/dL is about 5.6 mmol/L and in range, whereas a plain 50 in mmol/L was refused above.
    // The number is therefore converted for the check only, and the stored payload is still 100
    // with its unit.
    screen->setGlucoseUnit(GlucoseUnit::mgdL);
    screen->setText(InputField::glucose, QStringLiteral("100"));
    screen->save();
    ASSERT_EQ(store().entries().size(), 1);
    EXPECT_EQ(store().entries().first().payload, glucose(100, GlucoseUnit::mgdL));
}

TEST_F(HealthLogModelTest, NotesAndRecognisedValuesShapeTheNewEntry)
{
    // A blank note is stored as none, but any other keeps its outer spaces. The source is ocr as
    // soon as one recognised value is still in its field: pulse 72 matches in the first case,
    // while 75 leaves no match in the second.
    const struct
    {
        QString note;
        QString pulse;
        std::optional<QString> storedNote;
        BPSource source;
    } cases[] = {
        {QStringLiteral(" \n "), QStringLiteral("72"), std::nullopt, BPSource::ocr},
        {QStringLiteral(" a b "), QStringLiteral("75"), QStringLiteral(" a b "), BPSource::manual},
    };
    for (const auto &c : cases) {
        store().removeAll();
        auto screen = model();
        screen->setText(InputField::systolic, QStringLiteral("121"));
        screen->setText(InputField::diastolic, QStringLiteral("79"));
        screen->setText(InputField::pulse, c.pulse);
        // Systolic and diastolic typed over; the pulse as recognised in the first case.
        screen->setAutomaticValues(
            {{InputField::systolic, QStringLiteral("120")}, {InputField::diastolic, QStringLiteral("80")},
                {InputField::pulse, QStringLiteral("72")}, {InputField::glucose, QString()}});
        screen->setNote(c.note);
        screen->save();
        ASSERT_EQ(store().entries().size(), 1);
        EXPECT_EQ(store().entries().first().note, c.storedNote);
        EXPECT_EQ(store().entries().first().source, c.source);
        // Saving drops the recognised values, so they cannot mark the next entry, typed by hand,
        // as ocr.
        EXPECT_TRUE(screen->automaticValues().isEmpty());
    }
}

TEST_F(HealthLogModelTest, EditsKeepIdentityAndNeverReachTheHealthStore)
{
    Settings::standard().setValue(HealthLogModel::syncSettingKey, true);
    // Sync is on and both pressure types are granted, so nothing but the edit itself can be the
    // reason that no correlation is written below.
    memory->authorized
        = {SystemHealthQuantityType::bloodPressureSystolic, SystemHealthQuantityType::bloodPressureDiastolic};
    HealthEntry stored = entry(pressure(128, 82, std::nullopt, BPSession::evening), utc("2024-04-30T01:00:00Z"));
    // The entry carries a source and an external id that typing would never produce, so the edit
    // has to preserve them from the stored entry.
    stored.source = BPSource::imported;
    stored.externalID = QStringLiteral("sample-1");
    ASSERT_TRUE(store().add(stored));

    auto screen = model();
    QSignalSpy started(screen.get(), &HealthLogModel::editStarted);
    // A text of another metric is put in first, to show that beginEdit fills the fields of the
    // entry's metric and leaves the rest as they were.
    screen->setText(InputField::weight, QStringLiteral("66"));
    screen->beginEdit(stored);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(screen->systolicText(), QStringLiteral("128"));
    EXPECT_TRUE(screen->pulseText().isEmpty());
    // 09:00 in Shanghai would be morning: the stored session is kept.
    EXPECT_EQ(screen->session(), BPSession::evening);
    EXPECT_EQ(screen->weightText(), QStringLiteral("66"));
    EXPECT_EQ(screen->banner(), text("health.edit.started"));

    screen->setText(InputField::systolic, QStringLiteral("130"));
    screen->setText(InputField::diastolic, QStringLiteral("85"));
    screen->save();
    // A write to the health store arrives through the event loop, as the later save shows. Pending
    // events are run first, so the empty list means that no write was queued and not that it is
    // still on its way.
    QCoreApplication::processEvents();
    ASSERT_EQ(store().entries().size(), 1);
    const HealthEntry edited = store().entries().first();
    EXPECT_EQ(edited.id, stored.id);
    EXPECT_EQ(edited.createdAt, stored.createdAt);
    EXPECT_EQ(edited.source, BPSource::imported);
    EXPECT_EQ(edited.externalID, stored.externalID);
    EXPECT_EQ(edited.payload, pressure(130, 85, std::nullopt, BPSession::evening));
    EXPECT_FALSE(screen->editingEntry());
    EXPECT_TRUE(memory->savedCorrelations.isEmpty());

    // A new entry with sync on is written there too.
    screen->setText(InputField::systolic, QStringLiteral("118"));
    screen->setText(InputField::diastolic, QStringLiteral("76"));
    screen->save();
    QCoreApplication::processEvents();
    EXPECT_EQ(memory->savedCorrelations.size(), 1);
    EXPECT_EQ(screen->banner(), text("health.saved"));
}

TEST_F(HealthLogModelTest, RefusedHealthStoreWriteReplacesTheSavedBanner)
{
    // Sync is on but no type is granted in the memory store, so the write is refused.
    Settings::standard().setValue(HealthLogModel::syncSettingKey, true);
    auto screen = model();
    screen->setMetric(HealthMetric::weight);
    screen->setText(InputField::weight, QStringLiteral("70"));
    screen->save();
    EXPECT_EQ(store().entries().size(), 1);
    // Right after save() the entry is in the log and the banner says saved. The refusal comes only
    // with the next events and then replaces the banner; the entry itself stays.
    EXPECT_EQ(screen->banner(), text("health.saved"));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->banner(), text("health.healthkit.writeFailed"));
}

TEST_F(HealthLogModelTest, StoreFailuresKeepTheInputs)
{
    // A file that does not decode leaves the store refusing writes.
    const QString folder = dir.filePath(QStringLiteral("health"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The lone brace is written before model() is called, because model() opens the store through
    // store(), and the store reads its file then.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/health-entries.json"), "{"));
    auto screen = model();
    ASSERT_TRUE(store().readFailed());
    screen->setText(InputField::systolic, QStringLiteral("120"));
    screen->setText(InputField::diastolic, QStringLiteral("80"));
    screen->save();
    EXPECT_EQ(healthLogErrorKey(*screen), QStringLiteral("health.error.readFailed"));
    EXPECT_EQ(screen->systolicText(), QStringLiteral("120"));
    // cancelEdit() empties the fields but does not hide the read failure: the error belongs to the
    // store, which still refuses writes.
    screen->cancelEdit();
    EXPECT_EQ(healthLogErrorKey(*screen), QStringLiteral("health.error.readFailed"));
    EXPECT_TRUE(screen->systolicText().isEmpty());
}

TEST_F(HealthLogModelTest, BeginEditFillsDecimalTexts)
{
    // Whole numbers are shown with one decimal, 70 as 70.0, in either glucose unit.
    const struct
    {
        HealthPayload payload;
        InputField field;
        const char *text;
    } cases[] = {
        {weight(70), InputField::weight, "70.0"},
        {glucose(7), InputField::glucose, "7.0"},
        {glucose(5.6), InputField::glucose, "5.6"},
        {glucose(100, GlucoseUnit::mgdL, GlucoseTiming::afterMeal), InputField::glucose, "100.0"},
    };
    // One screen goes through all the cases, so every beginEdit also has to switch the metric. The
    // unit and timing checked at the end come from the last case, and the systolic text survives
    // all four.
    auto screen = model();
    screen->setText(InputField::systolic, QStringLiteral("133"));
    for (const auto &c : cases) {
        screen->beginEdit(entry(c.payload, utc("2024-04-30T01:00:00Z")));
        EXPECT_EQ(screen->text(c.field), QString::fromLatin1(c.text));
        EXPECT_EQ(screen->metric(), c.payload.metric());
    }
    EXPECT_EQ(screen->glucoseUnit(), GlucoseUnit::mgdL);
    EXPECT_EQ(screen->glucoseTiming(), GlucoseTiming::afterMeal);
    EXPECT_EQ(screen->systolicText(), QStringLiteral("133"));
}

TEST_F(HealthLogModelTest, DeletionWaitsForConfirmation)
{
    const HealthEntry first = entry(weight(70), utc("2024-04-30T01:00:00Z"));
    const HealthEntry second = entry(weight(71), utc("2024-04-29T01:00:00Z"));
    ASSERT_TRUE(store().add(first));
    ASSERT_TRUE(store().add(second));
    auto screen = model();
    screen->requestDelete(first);
    EXPECT_EQ(store().entries().size(), 2);
    screen->cancelDelete();
    EXPECT_FALSE(screen->pendingDelete());
    // Cancelling left nothing pending, so confirming now must not delete the entry that was
    // requested before.
    screen->confirmDelete();
    EXPECT_EQ(store().entries().size(), 2);
    screen->requestDelete(first);
    screen->confirmDelete();
    // Comparing the whole list shows that the requested entry went and the other one stayed as it
    // was.
    EXPECT_EQ(store().entries(), QList<HealthEntry> {second});
    EXPECT_FALSE(screen->pendingDelete());
}

TEST_F(HealthLogModelTest, ImportBannerAndFilesThatAreNotRead)
{
    // The banners below are spelled out in English, so the language has to be set before they are
    // built.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    using Reason = HealthCSVParser::SkipReason;
    const struct
    {
        HealthStore::ImportSummary summary;
        const char *banner;
    } banners[] = {
        {{3, 2, 1}, "Imported: +3 \u00b7 2 already present \u00b7 1 skipped"},
        {{0, 1, 0}, "Imported: +0 \u00b7 1 already present"},
        {{0, 7, 0}, "Imported: +0 \u00b7 7 already present"},
        {{0, 0, 0}, "Imported: +0"},
        {{1, 0, 1, {{3, Reason::timing}}}, "Imported: +1 \u00b7 1 skipped\nLine 3: unknown measurement timing"},
        {{0, 0, 4, {{2, Reason::date}, {3, Reason::number}, {5, Reason::range}, {9, Reason::date}}},
            "Imported: +0 \u00b7 4 skipped\nLine 2: date not understood\nLine 3: value missing or not a number\n"
            "Line 5: value out of range\n\u2026"},
        {{.notHealthLog = true}, "This file is not a health log."},
    };
    for (const auto &b : banners)
        EXPECT_EQ(HealthLogModel::importBanner(b.summary), QString::fromUtf8(b.banner));

    auto screen = model();
    const auto import = [&](const QString &path) {
        // Each import has its own spy, created before the call, so the wait ends on this import's
        // signal. ASSERT is possible here because the lambda returns nothing.
        QSignalSpy finished(screen.get(), &HealthLogModel::importFinished);
        screen->handleImport(path);
        ASSERT_TRUE(finished.wait(10000));
    };
    const QString csv = dir.filePath(QStringLiteral("log.csv"));
    // Of four rows, two are added: the second 71 repeats the row before it, and x is not a number.
    ASSERT_TRUE(writeFile(csv, "date,weight\n2024-05-02,70\n2024-05-03,71\n2024-05-03,71\n2024-05-04,x\n"));
    import(csv);
    ASSERT_TRUE(screen->banner());
    EXPECT_TRUE(screen->banner()->startsWith(text("health.imported") + QStringLiteral(": +2")));
    EXPECT_EQ(store().entries().size(), 2);

    // A German spreadsheet's table is read; a second import finds its rows present; a JSON file
    // of something else says so.
    const QString german = dir.filePath(QStringLiteral("Blutdruck.csv"));
    ASSERT_TRUE(writeFile(german,
        "Datum;Systolisch;Diastolisch;Puls\n01.05.2024;128;82;72\n02.05.2024;131;84;70\n"
        "03.05.2024;126;80;\n32.05.2024;120;80;\n"));
    import(german);
    EXPECT_EQ(store().entries().size(), 5);
    EXPECT_EQ(screen->banner(),
        text("health.imported") + QStringLiteral(": +3 \u00b7 1 ") + text("health.skipped") + u'\n'
            + AppLocalization::format(
                QStringLiteral("health.import.line.format"), {qint64(5), text("health.import.reason.date")}));
    import(german);
    EXPECT_EQ(store().entries().size(), 5);
    EXPECT_TRUE(screen->banner()->startsWith(text("health.imported") + QStringLiteral(": +0 \u00b7 ")
        + AppLocalization::plural(QStringLiteral("health.duplicated.format"), 3)));
    const QString other = dir.filePath(QStringLiteral("settings.json"));
    // The file is valid JSON and even has an entries key, but its value is a string, so it must
    // not pass for an empty log.
    ASSERT_TRUE(writeFile(other, R"({"theme":"dark","entries":"none"})"));
    import(other);
    EXPECT_EQ(screen->banner(), text("health.import.notHealthLog"));
    EXPECT_EQ(store().entries().size(), 5);

    // A FIFO without a writer and a file above the limit show nothing.
    screen->setBanner(std::nullopt);
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so
    // an import that opened it that way would never finish.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    import(fifo);
    const QString large = dir.filePath(QStringLiteral("large.csv"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize() brings the file to 1 MiB over the limit without this test having to produce the
    // contents.
    ASSERT_TRUE(file.resize(HealthLogModel::importSizeLimit + (1 << 20)));
    file.close();
    import(large);
    EXPECT_FALSE(screen->banner());
    EXPECT_EQ(store().entries().size(), 5);
}

} // namespace
