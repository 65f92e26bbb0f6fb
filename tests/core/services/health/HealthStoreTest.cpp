// The health store on real folders: loading, migration, writing, merging and the day window.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/models/HealthJson.h"
#include "core/services/health/HealthStore.h"

using namespace HealthTestSupport;

namespace {

class HealthStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("VorarOdovizurIri"));
    QTimeZone shanghai {"Asia/Shanghai"};

    std::unique_ptr<HealthStore> open() { return std::make_unique<HealthStore>(folder, shanghai); }
    QString path(const char *name) const { return QDir(folder).filePath(QString::fromLatin1(name)); }
};

QByteArray legacyFile(const QList<std::pair<int, int>> &pairs)
{
    QByteArray rows;
    for (const auto &[systolic, diastolic] : pairs) {
        if (!rows.isEmpty())
            rows += ',';
        rows += QStringLiteral(
            R"({"id":"%1","measuredAt":"2024-05-01T07:20:00Z","systolic":%2,"diastolic":%3,)"
            R"("session":"morning","arm":"left","source":"manual","createdAt":"2024-05-01T07:20:00Z"})")
                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                    .arg(systolic)
                    .arg(diastolic)
                    .toUtf8();
    }
    return R"({"version":1,"readings":[)" + rows + "]}";
}

} // namespace

TEST_F(HealthStoreTest, EmptyFolderWritesNothingBeforeTheFirstChange)
{
    auto store = open();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_FALSE(store->readFailed());
    EXPECT_FALSE(store->lastError());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "the folder is private";
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    const HealthEntry first = entry(pressure(128, 82, 72), utc("2024-05-01T07:20:00Z"));
    ASSERT_TRUE(store->add(first));
    EXPECT_EQ(QFileInfo(store->fileURL()).permissions(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(open()->entries(), QList<HealthEntry> {first});
    EXPECT_TRUE(HealthTestSupport::readFile(store->fileURL()).contains("\"version\": 1"));

    // An invalid payload is refused without touching lastError; a tie goes after the older entry.
    EXPECT_FALSE(store->add(entry(pressure(80, 90), utc("2024-05-01T07:20:00Z"))));
    const HealthEntry tie = entry(weight(70), utc("2024-05-01T07:20:00Z"));
    ASSERT_TRUE(store->add(tie));
    EXPECT_EQ(store->entries(), (QList<HealthEntry> {first, tie}));
    EXPECT_FALSE(store->lastError());
}

TEST_F(HealthStoreTest, UndecodableFileLeavesTheStoreReadFailedAndTheBytesUntouched)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    auto writer = open();
    ASSERT_TRUE(writer->add(entry(weight(70), utc("2024-05-01T07:20:00Z"))));
    QByteArray bytes = HealthTestSupport::readFile(writer->fileURL());
    bytes.replace("07:20:00Z", "07:20:00.250Z");
    ASSERT_TRUE(HealthTestSupport::writeFile(writer->fileURL(), bytes));

    auto store = open();
    EXPECT_TRUE(store->readFailed());
    EXPECT_EQ(store->lastError(), HealthStore::readFailedKey);
    EXPECT_FALSE(store->add(entry(weight(71), utc("2024-05-02T07:20:00Z"))));
    store->removeAll();
    EXPECT_EQ(store->merge({entry(weight(71), utc("2024-05-02T07:20:00Z"))}), HealthStore::MergeCounts());
    EXPECT_EQ(store->exportJSONData(), bytes);
    EXPECT_FALSE(store->exportCSV());
    EXPECT_EQ(store->importData("date,weight\n2024-05-02,70", QStringLiteral("a.csv")), HealthStore::ImportSummary());
    EXPECT_EQ(HealthTestSupport::readFile(store->fileURL()), bytes);
}

TEST_F(HealthStoreTest, MigratesValidLegacyRowsOnce)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(HealthTestSupport::writeFile(path("readings.json"), legacyFile({{120, 80}, {300, 80}, {80, 90}})));
    ASSERT_TRUE(HealthTestSupport::writeFile(path("readings.json.migrated"), "older"));
    auto store = open();
    ASSERT_EQ(store->entries().size(), 1);
    EXPECT_EQ(store->entries().first().payload, pressure(120, 80, std::nullopt, BPSession::morning));
    EXPECT_FALSE(QFileInfo::exists(path("readings.json")));
    EXPECT_NE(HealthTestSupport::readFile(path("readings.json.migrated")), "older");
    EXPECT_TRUE(QFileInfo::exists(store->fileURL()));
    EXPECT_EQ(open()->entries(), store->entries());
}

TEST_F(HealthStoreTest, AllInvalidLegacyFileWritesNothing)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray legacy = legacyFile({{300, 80}, {80, 90}});
    ASSERT_TRUE(HealthTestSupport::writeFile(path("readings.json"), legacy));
    auto store = open();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_FALSE(store->readFailed());
    EXPECT_FALSE(QFileInfo::exists(store->fileURL()));
    EXPECT_EQ(HealthTestSupport::readFile(path("readings.json")), legacy);
}

TEST_F(HealthStoreTest, FailedWriteRollsBack)
{
    auto store = open();
    const HealthEntry kept = entry(weight(70), utc("2024-05-01T07:20:00Z"));
    ASSERT_TRUE(store->add(kept));
    ASSERT_TRUE(QFile::remove(store->fileURL()));
    // A folder in the file's place fails the write even for root.
    ASSERT_TRUE(QDir().mkdir(store->fileURL()));
    EXPECT_FALSE(store->add(entry(weight(71), utc("2024-05-02T07:20:00Z"))));
    EXPECT_EQ(store->entries(), QList<HealthEntry> {kept});
    EXPECT_EQ(store->lastError(), HealthStore::writeFailedKey);
    EXPECT_EQ(store->merge({entry(weight(72), utc("2024-05-03T07:20:00Z"))}), (HealthStore::MergeCounts {0, 0}));
    EXPECT_EQ(store->entries(), QList<HealthEntry> {kept});

    ASSERT_TRUE(QDir().rmdir(store->fileURL()));
    store->deleteEntry(QUuid::createUuid());
    EXPECT_FALSE(store->lastError());
    EXPECT_TRUE(QFileInfo(store->fileURL()).isFile());
}

TEST_F(HealthStoreTest, MergeCountsAddedAndDuplicated)
{
    auto store = open();
    const HealthEntry a = entry(pressure(128, 82, 72), utc("2024-05-01T07:20:10Z"));
    HealthEntry aPrime = entry(pressure(128, 82, 60, BPSession::evening), utc("2024-05-01T07:20:50Z"));
    EXPECT_EQ(store->merge({a, aPrime}), (HealthStore::MergeCounts {1, 1}));

    const HealthEntry imported = entry(weight(70), utc("2024-05-02T07:00:00Z"), {}, QStringLiteral("EXT-1"));
    EXPECT_EQ(store->merge({imported}), (HealthStore::MergeCounts {1, 0}));
    const HealthEntry sameSample = entry(weight(70), utc("2024-05-05T07:00:00Z"), {}, QStringLiteral("EXT-1"));
    EXPECT_EQ(store->merge({sameSample}), (HealthStore::MergeCounts {0, 1}));
    EXPECT_EQ(store->merge({entry(pressure(80, 90), utc("2024-05-06T07:00:00Z"))}), (HealthStore::MergeCounts {0, 0}));

    // The unit is not part of the key: both read 20 in the same minute.
    EXPECT_EQ(
        store->merge({entry(glucose(20), utc("2024-05-07T07:00:00Z")),
            entry(glucose(20, GlucoseUnit::mgdL), utc("2024-05-07T07:00:30Z")),
            entry(glucose(12.3), utc("2024-05-08T07:00:00Z")), entry(glucose(12.4), utc("2024-05-08T07:00:00Z"))}),
        (HealthStore::MergeCounts {2, 2}));
    EXPECT_EQ(store->entries().size(), 4);
}

TEST_F(HealthStoreTest, LocaleChangeBetweenMergesAddsNoDuplicate)
{
    auto store = open();
    const QDateTime at = utc("2024-05-01T07:20:00Z");
    {
        const ScopedLocale english("en_US.UTF-8");
        EXPECT_EQ(store->merge({entry(weight(70.5), at), entry(glucose(5.6), at)}), (HealthStore::MergeCounts {2, 0}));
    }
    const ScopedLocale german("de_DE.UTF-8");
    EXPECT_EQ(store->entries().first().primaryValueText().contains(u','), true);
    // The key keeps a full stop whatever the locale shows.
    EXPECT_EQ(HealthStore::dedupeKey(entry(weight(70.5), at)),
        QString::number(at.toSecsSinceEpoch() / 60) + QStringLiteral("|weight|70.5"));
    EXPECT_EQ(store->merge({entry(weight(70.5), at), entry(glucose(5.6), at)}), (HealthStore::MergeCounts {0, 2}));
    EXPECT_EQ(open()->merge({entry(weight(70.5), at)}), (HealthStore::MergeCounts {0, 1}));
}

TEST_F(HealthStoreTest, DayWindow)
{
    auto store = open();
    // 2024-05-10 in Shanghai: midnight is 2024-05-09T16:00:00Z.
    const HealthEntry lastNight = entry(weight(70), utc("2024-05-09T15:59:00Z"));
    const HealthEntry midnight = entry(weight(71), utc("2024-05-09T16:00:00Z"));
    const HealthEntry later = entry(weight(72), utc("2024-05-10T05:00:00Z"));
    const HealthEntry otherMetric = entry(glucose(5.5), utc("2024-05-10T01:00:00Z"));
    ASSERT_EQ(store->merge({lastNight, midnight, later, otherMetric}).added, 4);
    const QDateTime now = utc("2024-05-10T04:00:00Z");
    EXPECT_TRUE(store->entries(HealthMetric::weight, 0, now).isEmpty());
    EXPECT_EQ(store->entries(HealthMetric::weight, 1, now), QList<HealthEntry> {midnight});
    EXPECT_EQ(store->entries(HealthMetric::weight, 2, now), (QList<HealthEntry> {midnight, lastNight}));
}

TEST_F(HealthStoreTest, SeedsSevenSamplesInTheirOrder)
{
    auto store = open();
    for (const char *now : {"2024-05-10T00:30:00Z", "2024-05-10T15:00:00Z"}) {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        store = open();
        store->seedSampleData(utc(now));
        ASSERT_EQ(store->entries().size(), 7);
        QStringList order;
        for (const HealthEntry &seeded : store->entries())
            order.append(seeded.measuredAt.toTimeZone(shanghai).toString(QStringLiteral("d HH:mm")));
        EXPECT_EQ(order,
            (QStringList {QStringLiteral("10 21:40"), QStringLiteral("10 20:10"), QStringLiteral("10 07:20"),
                QStringLiteral("10 07:02"), QStringLiteral("10 06:50"), QStringLiteral("9 07:05"),
                QStringLiteral("8 07:00")}));
        EXPECT_EQ(store->entries().at(2).note, AppLocalization::string(QStringLiteral("health.sample.note")));
        store->seedSampleData(utc(now));
        EXPECT_EQ(store->entries().size(), 7);
    }
}

TEST_F(HealthStoreTest, JSONExportIsVersionTwoAndImportsBack)
{
    auto store = open();
    ASSERT_TRUE(store->add(entry(weight(70), utc("2024-05-01T07:20:00Z"))));
    const QByteArray exported = store->exportJSONData();
    EXPECT_TRUE(exported.contains("\"version\": 2"));
    EXPECT_EQ(store->importData(exported, QStringLiteral("backup.json")), (HealthStore::ImportSummary {0, 1, 0}));

    QTemporaryDir other;
    HealthStore fresh(other.path(), shanghai);
    EXPECT_EQ(fresh.importData(exported, QStringLiteral("backup")), (HealthStore::ImportSummary {1, 0, 0}));
    EXPECT_EQ(fresh.entries(), store->entries());
}
