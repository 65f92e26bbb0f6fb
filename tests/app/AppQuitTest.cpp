// A termination signal cancels every job and ends the application within a few seconds, even
// while a long analysis that looks at no cancellation runs, and nothing it writes lands under
// its final name.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <signal.h>
#include <sys/prctl.h>

#include "app/AppQuit.h"
#include "app/TerminationSignals.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/integration/TerminationController.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char appQuitChildVariable[] = "ORVANTA_APP_QUIT_CHILD";

// The child: the application's quit path around an analysis that only the quit ends.
[[noreturn]] void runAppQuitChild(const QString &folder)
{
    new TerminationController(*QCoreApplication::instance());
    TerminationSignals termination;
    AppQuit::endOnSignals(termination, QCoreApplication::instance());
    QObject context;
    BackgroundCall::start<ProcessingError>(
        &context, CancellationToken(),
        [folder] {
            QFile partial(folder + QStringLiteral("/analysis.json.part"));
            if (!partial.open(QIODevice::WriteOnly))
                return;
            QFile(folder + QStringLiteral("/started")).open(QIODevice::WriteOnly);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // Far longer than any test runs.
            for (qint64 step = 0; step < (qint64(1) << 42); ++step) {
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(&step), sizeof step));
                if (step % 100'000 == 0)
                    partial.write(hash.result().toHex() + '\n');
            }
            partial.rename(folder + QStringLiteral("/analysis.json"));
        },
        [](const auto &) {});
    // A job that looks at its token, though it never told the quit prompt of itself.
    const CancellationToken token;
    BackgroundCall::start<ProcessingError>(
        &context, token,
        [folder, token] {
            try {
                for (;;)
                    token.throwIfCancelled();
            } catch (const CancellationError &) {
                QFile(folder + QStringLiteral("/cancelled")).open(QIODevice::WriteOnly);
                throw;
            }
        },
        [](const auto &) {});
    const int status = QCoreApplication::exec();
    if (!AppQuit::jobsEnded())
        AppQuit::exitNow(status);
    std::exit(status);
}

} // namespace

TEST(AppQuit, ATerminationSignalEndsALongAnalysisWithNothingHalfWritten)
{
    if (const QByteArray folder = qgetenv(appQuitChildVariable); !folder.isEmpty())
        runAppQuitChild(QString::fromLocal8Bit(folder));
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/quit-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(appQuitChildVariable), folder.path());
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // A child left running by a failed test ends with it.
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=AppQuit.ATerminationSignalEndsALongAnalysisWithNothingHalfWritten")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(folder.filePath(QStringLiteral("started"))); }, TestEnvironment::eventWaitMs));
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    // Bounded by the test's own time limit, not by a wait of its own.
    ASSERT_TRUE(child.waitForFinished(-1));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("analysis.json"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cancelled"))));
}
