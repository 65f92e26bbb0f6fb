#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/files/MacFileImportInbox.h"
#include "platform/threading/ManualClock.h"
#include "support/TestEnvironment.h"

namespace {

struct Received
{
    QList<QStringList> deliveries;
    MacFileImportInboxConsumer::Perform perform()
    {
        return [this](const QStringList &paths) { deliveries << paths; };
    }
};

} // namespace

TEST(MacFileImportInbox, HandOversInQuickSuccessionArriveAsOneDeliveryOlderFirst)
{
    ManualClock clock;
    MacFileImportInbox inbox(clock);
    Received received;
    MacFileImportInboxConsumer screen(QStringLiteral("pdf-compress"), received.perform(), inbox);
    screen.setActive(true);
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);

    inbox.enqueue({QStringLiteral("/a.pdf")}, QStringLiteral("pdf-compress"));
    clock.advance(MacFileImportInbox::deliveryDelayMs / 2);
    inbox.enqueue({QStringLiteral("/b.pdf"), QStringLiteral("/a.pdf")}, QStringLiteral("pdf-compress"));
    // The wait starts again with the second hand-over.
    clock.advance(MacFileImportInbox::deliveryDelayMs - 1);
    EXPECT_TRUE(received.deliveries.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    clock.advance(1);
    ASSERT_EQ(changed.count(), 1);
    clock.advance(300);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(received.deliveries.size(), 1);
    EXPECT_EQ(received.deliveries.first(),
        (QStringList {QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf"), QStringLiteral("/a.pdf")}));
}

TEST(MacFileImportInbox, OnlyOneScreenTakesTheFilesAndALateScreenTakesThemOnAppear)
{
    MacFileImportInbox inbox;
    Received first;
    Received second;
    MacFileImportInboxConsumer a(QStringLiteral("zip-tool"), first.perform(), inbox);
    MacFileImportInboxConsumer b(QStringLiteral("zip-tool"), second.perform(), inbox);
    a.setActive(true);
    b.setActive(true);
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);
    inbox.enqueue({QStringLiteral("/x.zip")}, QStringLiteral("zip-tool"));
    ASSERT_TRUE(changed.wait(TestEnvironment::eventWaitMs));
    EXPECT_EQ(first.deliveries.size() + second.deliveries.size(), 1);

    // Nobody shown: the files wait, ready, for the next screen to appear.
    Received late;
    MacFileImportInboxConsumer hidden(QStringLiteral("file-hash"), late.perform(), inbox);
    inbox.enqueue({QStringLiteral("/y.bin")}, QStringLiteral("file-hash"));
    ASSERT_TRUE(changed.wait(TestEnvironment::eventWaitMs));
    EXPECT_TRUE(inbox.isReady(QStringLiteral("file-hash")));
    EXPECT_TRUE(late.deliveries.isEmpty());
    hidden.setActive(true);
    EXPECT_EQ(late.deliveries, QList<QStringList> {QStringList {QStringLiteral("/y.bin")}});
    EXPECT_FALSE(inbox.isReady(QStringLiteral("file-hash")));
}

TEST(MacFileImportInbox, ToolsAreIndependentAndEmptyHandOversNotifyWithoutPerforming)
{
    MacFileImportInbox inbox;
    Received pdf;
    Received zip;
    MacFileImportInboxConsumer pdfScreen(QStringLiteral("pdf-compress"), pdf.perform(), inbox);
    MacFileImportInboxConsumer zipScreen(QStringLiteral("zip-tool"), zip.perform(), inbox);
    pdfScreen.setActive(true);
    zipScreen.setActive(true);
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);
    inbox.enqueue({}, QStringLiteral("pdf-compress"));
    inbox.enqueue({QStringLiteral("/z.zip")}, QStringLiteral("zip-tool"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }, TestEnvironment::eventWaitMs));
    EXPECT_TRUE(pdf.deliveries.isEmpty());
    EXPECT_FALSE(inbox.isReady(QStringLiteral("pdf-compress")));
    EXPECT_EQ(zip.deliveries.size(), 1);
}

TEST(MacFileImportInbox, ClearDuringTheWaitDeliversNothing)
{
    ManualClock clock;
    MacFileImportInbox inbox(clock);
    Received received;
    MacFileImportInboxConsumer screen(QStringLiteral("pdf-to-images"), received.perform(), inbox);
    screen.setActive(true);
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);
    inbox.enqueue({QStringLiteral("/a.pdf")}, QStringLiteral("pdf-to-images"));
    inbox.clear();
    clock.advance(400);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(received.deliveries.isEmpty());
    EXPECT_FALSE(inbox.isWaiting(QStringLiteral("pdf-to-images")));
}

TEST(MacSecurityScopedAccess, EachHolderStartsAndStopsOnceAndAFailedStartStopsNothing)
{
    QStringList log;
    auto start = [&](bool answer) {
        return [&log, answer](const QString &path) {
            log << QStringLiteral("start ") + path;
            return answer;
        };
    };
    auto stop = [&](const QString &path) { log << QStringLiteral("stop ") + path; };
    {
        MacSecurityScopedAccess one(QStringLiteral("/f"), start(true), stop);
        {
            MacSecurityScopedAccess two(QStringLiteral("/f"), start(true), stop);
        }
        EXPECT_EQ(
            log, (QStringList {QStringLiteral("start /f"), QStringLiteral("start /f"), QStringLiteral("stop /f")}));
        MacSecurityScopedAccess refused(QStringLiteral("/g"), start(false), stop);
        EXPECT_FALSE(refused.acquired());
    }
    EXPECT_EQ(log.count(QStringLiteral("stop /f")), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("stop /g")));
}
