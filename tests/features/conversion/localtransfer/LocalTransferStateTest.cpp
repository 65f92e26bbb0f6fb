// The LAN transfer screen's state without widgets: its server, copies and clean-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/services/files/FileExportService.h"
#include "features/conversion/localtransfer/LocalTransferState.h"
#include "support/TestEnvironment.h"

namespace {

// Each test runs on a fresh fixture with its own temporary root: source files go under `picks` and
// the export service gets `export`, so a test can delete copies and still check that the originals
// stay.
class LocalTransferStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(picks()));
    }

    std::unique_ptr<LocalTransferState> makeState() const
    {
        LocalTransferService::Options options;
        // Port 0 leaves the choice of a free port to the system, so tests running side by side do
        // not compete for one number.
        options.port = quint16(0);
        options.holdPower = false;
        return std::make_unique<LocalTransferState>(
            FileExportService(m_root.path() + QStringLiteral("/export")), options);
    }

    QString picks() const { return m_root.path() + QStringLiteral("/picks"); }
    QString pick(const QString &name) const
    {
        const QString path = picks() + QLatin1Char('/') + name;
        QFile file(path);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function returning QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        return path;
    }

    QTemporaryDir m_root {TestEnvironment::rootPath() + QStringLiteral("/transfer-state-XXXXXX")};
};

TEST_F(LocalTransferStateTest, TheServerComesBackWithTheWindowOnlyWhenTheUserLeftItRunning)
{
    auto state = makeState();
    LocalTransferService &service = state->service();
    // Becoming active is not enough to start the server; a start by the user has to come first.
    state->windowActivityChanged(true);
    EXPECT_FALSE(service.isStarting()) << "never started by the user";

    state->startService();
    // Starting is asynchronous: the state is busy at once, and the server runs only after the
    // event loop has turned.
    EXPECT_TRUE(state->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isRunning(); }, 10'000));
    EXPECT_FALSE(state->isBusy());
    state->windowActivityChanged(false);
    // Stopping is checked without a wait, while the return below only begins a start and needs
    // one.
    EXPECT_FALSE(service.isRunning());
    state->windowActivityChanged(true);
    EXPECT_TRUE(service.isStarting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isRunning(); }, 10'000));

    state->stopService();
    EXPECT_TRUE(state->userStoppedService());
    EXPECT_EQ(state->haptics().count(HapticFeedback::Event::light), 1);
    state->windowActivityChanged(false);
    state->windowActivityChanged(true);
    EXPECT_FALSE(service.isRunning() || service.isStarting());
}

TEST_F(LocalTransferStateTest, CopiesAreListedDeletedAndGoWithTheState)
{
    auto state = makeState();
    const QString box = state->service().directoryPath();
    // The spy is attached before the import so that its first signal is counted too.
    QSignalSpy changes(state.get(), &LocalTransferState::changed);
    state->addFilesToShareBox({pick(QStringLiteral("one.txt")), pick(QStringLiteral("two.txt"))});
    EXPECT_TRUE(state->isImportingMedia());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isImportingMedia(); }, 20'000));
    EXPECT_GE(changes.size(), 2);
    ASSERT_EQ(state->sharedFiles().size(), 2);
    EXPECT_FALSE(state->service().error().has_value());

    const QString first = state->sharedFiles().first();
    state->deleteSharedFile(first);
    EXPECT_FALSE(QFileInfo::exists(first));
    ASSERT_EQ(state->sharedFiles().size(), 1);
    // The path is kept in a local because the state is destroyed before it is checked.
    const QString kept = state->sharedFiles().first();

    // The copy goes with the state, and the box with it, since nothing else is left; the picks stay.
    state.reset();
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(box));
    EXPECT_TRUE(QFileInfo::exists(picks() + QStringLiteral("/one.txt")));
}

} // namespace
