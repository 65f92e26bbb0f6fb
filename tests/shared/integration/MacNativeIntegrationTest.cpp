/*
 * Runs the plug-in loader against bad, late and real plug-in folders and checks what it reports.
 * Each loading test builds or fetches a loader, calls install(), and then reads integration() for
 * the result and loadError() for the failure. A signal spy counts how often the error really
 * changed. The last test leaves loading aside and drives the static idle and cancel-all functions,
 * which need an application with no task running.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include "../IntegrationTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "platform/desktop/AppBundleLayout.h"
#include "shared/integration/MacNativeIntegration.h"
#include "support/TestEnvironment.h"

namespace {

QString unavailableText()
{
    return AppLocalization::string(QStringLiteral("mac.integration.unavailable"));
}

} // namespace

TEST(MacNativeIntegration, RefusesWhatIsNotTheIntegrationPlugIn)
{
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("garbage"));
    // The garbage has the plug-in's real file name, so the loader finds a file and has to fail on
    // its content.
    QFile garbage(scratch.filePath(QStringLiteral("garbage/libhalvicor.so")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The literal is split because E is a hex digit: in one piece, \x7fE would be read as a single
    // escape.
    garbage.write("\x7f"
                  "ELF but not really");
    garbage.close();

    const struct
    {
        const char *name;
        QString folder;
    } cases[] = {
        {"missing folder", scratch.filePath(QStringLiteral("absent"))},
        {"not a library", scratch.filePath(QStringLiteral("garbage"))},
        {"fails the interface check", IntegrationTest::wrongInterfacePlugInsPath()},
        {"relative folder", QStringLiteral("lib/orvanta/plugins")},
        {"no folder", QString()},
    };
    for (const auto &c : cases) {
        MacNativeIntegration integration(c.folder);
        QSignalSpy changed(&integration, &MacNativeIntegration::loadErrorChanged);
        integration.install();
        EXPECT_EQ(integration.integration(), nullptr) << c.name;
        ASSERT_TRUE(integration.loadError().has_value()) << c.name;
        EXPECT_EQ(integration.loadError()->errorDescription(), unavailableText()) << c.name;
        // The second attempt fails with the same error, so loadError does not change and the spy
        // stays at one.
        integration.install();
        EXPECT_EQ(integration.integration(), nullptr) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
    }
}

TEST(MacNativeIntegration, ALaterInstallRetriesAndClearsTheError)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("plugins"));
    MacNativeIntegration integration(folder);
    QSignalSpy changed(&integration, &MacNativeIntegration::loadErrorChanged);

    integration.install();
    ASSERT_EQ(integration.integration(), nullptr);
    ASSERT_TRUE(integration.loadError().has_value());

    // The folder appears (here: the real plug-in folder under that name).
    ASSERT_TRUE(QFile::link(IntegrationTest::plugInsPath(), folder));
    integration.install();
    HalvicorAPI *loaded = integration.integration();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(integration.loadError().has_value());
    // Two changes: no error to error at the first install, and back to none at the second.
    EXPECT_EQ(changed.count(), 2);

    // Loaded once: the folder may go away, later installs keep the plug-in.
    QFile::remove(folder);
    // The removal above took away the link, not the real plug-in folder behind it.
    integration.install();
    EXPECT_EQ(integration.integration(), loaded);
    EXPECT_FALSE(integration.loadError().has_value());
}

TEST(MacNativeIntegration, SharedLoadsFromTheFolderBesideTheProgram)
{
    // cleanPath folds the ".." in the text alone: /b/bin/../lib/orvanta/plugins becomes
    // /b/lib/orvanta/plugins.
    const QString expected
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/orvanta/plugins"));
    EXPECT_EQ(MacNativeIntegration::shared().plugInsPath(), expected);
    // canonicalPath resolves links, so a build tree that links its plug-in folder also passes.
    EXPECT_EQ(QDir(expected).canonicalPath(), QDir(IntegrationTest::plugInsPath()).canonicalPath())
        << "the build tree must mirror the installed layout";
    MacNativeIntegration::shared().install();
    EXPECT_NE(MacNativeIntegration::shared().integration(), nullptr);
    EXPECT_FALSE(MacNativeIntegration::shared().loadError().has_value());
}

TEST(MacNativeIntegration, CancelAllWhenIdleCompletesOnce)
{
    ASSERT_TRUE(MacNativeIntegration::isIdle());
    // findChildren searches the whole object tree below the application, so a poll timer left
    // behind raises this count.
    const auto timers = [] { return QCoreApplication::instance()->findChildren<QTimer *>().size(); };
    const qsizetype timersBefore = timers();
    int completions = 0;
    MacNativeIntegration::cancelAllTasks([&] { ++completions; });
    EXPECT_EQ(completions, 0) << "completion comes from the event loop";
    // Waiting for more than zero, not for exactly one, lets the later check catch a double
    // completion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, TestEnvironment::eventWaitMs));
    // The poll that completed is gone, so nothing can complete again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(timers(), timersBefore);
    EXPECT_EQ(completions, 1);
}
