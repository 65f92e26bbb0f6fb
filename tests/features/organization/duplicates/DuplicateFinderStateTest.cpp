// The duplicate finder's screen state without widgets, over folders made by the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>

#include "features/organization/duplicates/DiskDuplicateFinderState.h"
#include "platform/threading/CancellationToken.h"

namespace {

// Drives the duplicate finder's state object directly, with real files in a temporary folder, and
// reads its flags, lists and signals back. One test runs scan, selection and trash in that order,
// each step building on what the last one left. The other holds the hash callback in a loop so
// that cancelScan arrives while a file is being hashed. Waiting goes through QTest::qWaitFor,
// which keeps the event loop running so that results of background work can be delivered.
constexpr int duplicateStateTimeoutMs = 30000;

// Three copies of one content and two of another in `folder`, the first of each oldest.
void writeDuplicateStateFiles(const QString &folder)
{
    QDir().mkpath(folder);
    // A failed ASSERT returns from this lambda only, so the files after it are still written and
    // the test goes on.
    const auto write = [&folder](const QString &name, char fill, int bytes, qint64 modified) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, fill));
        file.close();
        // The times are set after close, because a later flush of buffered bytes would move the
        // modification time on again.
        const struct timespec times[2] = {{modified, 0}, {modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), times, 0), 0);
    };
    // The times rise by one second per copy, so the order by age is fixed however fast the files
    // are written.
    for (int i = 0; i < 3; ++i)
        write(QStringLiteral("big%1.bin").arg(i), 'b', 3000, 1'600'000'000 + i);
    for (int i = 0; i < 2; ++i)
        write(QStringLiteral("small%1.bin").arg(i), 's', 2000, 1'600'000'000 + i);
}

} // namespace

TEST(DuplicateFinderState, ScansSelectsAndTrashesWithoutAScreen)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("copies"));
    writeDuplicateStateFiles(folder);
    DiskDuplicateFinderState state;
    QSignalSpy ended(&state, &DiskDuplicateFinderState::scanEnded);
    state.selectFolder(folder);
    // The flag is already true when selectFolder returns, before any event has run.
    EXPECT_TRUE(state.isScanning());
    ASSERT_TRUE(QTest::qWaitFor([&state] { return !state.isScanning(); }, duplicateStateTimeoutMs));
    EXPECT_EQ(ended.size(), 1);
    EXPECT_TRUE(state.hasCompletedScan());
    ASSERT_EQ(state.duplicateGroups().size(), 2);
    EXPECT_EQ(state.folderName(), QStringLiteral("copies"));
    // Every copy but the oldest starts selected.
    EXPECT_EQ(state.selectedFileIDs().size(), 3);
    EXPECT_EQ(state.selectedBytes(), 2 * 3000 + 2000);
    for (const DuplicateGroup &group : state.duplicateGroups())
        EXPECT_FALSE(state.selectedFileIDs().contains(group.files.first().id));

    // The files of a group run from oldest to newest, so this turns the scan's choice round: the
    // first is selected and the last is kept.
    state.selectKeepNewest();
    for (const DuplicateGroup &group : state.duplicateGroups()) {
        EXPECT_TRUE(state.selectedFileIDs().contains(group.files.first().id));
        EXPECT_FALSE(state.selectedFileIDs().contains(group.files.last().id));
    }
    // The last selected copy of a group cannot be unselected into "keep none".
    const DuplicateGroup small = state.duplicateGroups().at(1);
    state.clearSelection();
    state.toggleSelection(small.files.at(0).id, small.id);
    // With file 0 selected, file 1 is the only copy left over. The toggle is refused, the
    // selection keeps its one id and an error is set.
    state.toggleSelection(small.files.at(1).id, small.id);
    EXPECT_EQ(state.selectedFileIDs(), QSet<QString> {small.files.at(0).id});
    EXPECT_TRUE(state.error().has_value());

    QSignalSpy trashed(&state, &DiskDuplicateFinderState::trashEnded);
    state.trashSelectedFiles();
    EXPECT_TRUE(state.isTrashing());
    ASSERT_TRUE(QTest::qWaitFor([&trashed] { return trashed.size() == 1; }, duplicateStateTimeoutMs));
    EXPECT_FALSE(state.isTrashing());
    // The group was copied before the trash run, so its paths can still be checked once the state
    // has emptied its list.
    EXPECT_FALSE(QFileInfo::exists(small.files.at(0).url));
    EXPECT_TRUE(QFileInfo::exists(small.files.at(1).url));
    EXPECT_TRUE(state.feedbackMessage().has_value());
    // Nothing of the big group was selected and its files are untouched, yet it goes too: a
    // finished run empties the whole list.
    EXPECT_TRUE(state.duplicateGroups().isEmpty());
    EXPECT_TRUE(state.selectedFileIDs().isEmpty());
}

TEST(DuplicateFinderState, ACancelledScanLeavesNothingAndEndsNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("slow"));
    writeDuplicateStateFiles(folder);
    // The hasher holds these flags through shared pointers of its own, so it can still use them
    // should it outlive the test's locals.
    auto entered = std::make_shared<std::atomic_bool>(false);
    auto release = std::make_shared<std::atomic_bool>(false);
    auto stopped = std::make_shared<std::atomic_bool>(false);
    DiskDuplicateFinderState state(DiskDuplicateFinderService(
        [entered, release, stopped](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
            *entered = true;
            while (!*release)
                QThread::msleep(2);
            try {
                // A cancelled run makes this call throw. The error is noted and thrown on, so the
                // service still sees the cancellation.
                beforeChunk();
            } catch (const CancellationError &) {
                *stopped = true;
                throw;
            }
            return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
        }));
    QSignalSpy ended(&state, &DiskDuplicateFinderState::scanEnded);
    state.selectFolder(folder);
    ASSERT_TRUE(QTest::qWaitFor([&entered] { return entered->load(); }, duplicateStateTimeoutMs));
    state.cancelScan();
    // Cancelling takes effect at once for the caller, although the hasher is still held in its
    // loop.
    EXPECT_FALSE(state.isScanning());
    *release = true;
    ASSERT_TRUE(QTest::qWaitFor([&stopped] { return stopped->load(); }, duplicateStateTimeoutMs));
    // The stopped run's outcome comes back and is dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.size(), 0);
    EXPECT_FALSE(state.hasCompletedScan());
    EXPECT_TRUE(state.duplicateGroups().isEmpty());
    // Cancelling drops the results but keeps the chosen folder.
    EXPECT_EQ(state.targetFolder(), folder);
}
