/*
 * Runs the usage analytics service against a loopback TLS server, a clock the test sets by hand
 * and a queue file in a temporary folder. The fixture's make() builds a service from the fixture's
 * current fields, so a test changes the endpoint or the certificate trust before it calls make().
 * Consent and identifiers live in the process-wide settings and the queue in its file, so a second
 * make() behaves like a relaunch. Uploads run on the event loop: a test triggers one, waits for
 * flushEnded, then compares the requests the server recorded with the queue that is left.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "core/analytics/UsageAnalyticsService.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "support/LoopbackTlsServer.h"

namespace {

const QString endpointPath = QStringLiteral("/api/app-usage/v2/events");

class UsageAnalytics : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the queue file never carries over from one
    // test to the next.
    QTemporaryDir dir;
    ManualClock clock;
    // The order is language, region, distribution.
    UsageAnalyticsContext context {QStringLiteral("de"), QStringLiteral("at"), QStringLiteral("direct")};
    LoopbackTlsServer server;
    // Must stay below `server`: members are initialised in declaration order and this one calls
    // it.
    QUrl endpoint = server.url(endpointPath);
    // When false, make() leaves the test CA out of the configuration, so the client refuses the
    // server's certificate.
    bool trustTestCa = true;

    void SetUp() override
    {
        // Cohort and event days are compared with literal dates, so the clock starts at a fixed
        // UTC moment.
        clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
        server.setRoute(endpointPath, {200, 0, {}, false, {}, false});
        clearKeys();
    }
    void TearDown() override { clearKeys(); }

    // The settings outlive the fixture. Clearing before a test guards against keys left by a run
    // that stopped early, clearing after it keeps them from later tests. A key the service adds
    // has to be listed here too.
    static void clearKeys()
    {
        for (const char *suffix : {"enabled.v2", "day.v2", "daily-id.v2", "install-id.v2", "cohort-day.v2"})
            Settings::standard().remove(QStringLiteral("usage.analytics.production.") + QLatin1String(suffix));
    }

    QString queuePath() const { return dir.filePath(QStringLiteral("usage.analytics.production.queue.v2.json")); }

    // With the default delay of 0 an upload starts as soon as the event loop runs. The service
    // borrows the fixture's clock and context, so it must not outlive the test body.
    std::unique_ptr<UsageAnalyticsService> make(int delayMs = 0)
    {
        UsageAnalyticsService::Configuration config;
        config.endpoint = endpoint;
        config.appVersion = QStringLiteral("3.1.0");
        config.build = QStringLiteral("310");
        // The only tools record() accepts here; an event for any other identifier is dropped.
        config.allowedTools = {QStringLiteral("image-compress"), QStringLiteral("pdf-merge")};
        config.clock = &clock;
        // Captures the fixture, not a copy of the context, so a test can assign `context` later
        // and the next recorded event uses it.
        config.context = [this] { return context; };
        config.queuePath = queuePath();
        if (trustTestCa)
            config.extraCaCertificates = LoopbackTlsServer::caCertificates();
        config.flushDelayMs = delayMs;
        return std::make_unique<UsageAnalyticsService>(std::move(config));
    }

    static QString stored(const char *suffix)
    {
        return Settings::standard().string(QStringLiteral("usage.analytics.production.") + QLatin1String(suffix));
    }

    // Queues `count` tool_open events without uploading them.
    void queueEvents(UsageAnalyticsService &service, int count)
    {
        // Turning the service on queues one event of its own, so a queue filled after that holds
        // count + 1.
        for (int i = 0; i < count; ++i)
            service.record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    }

    // Sees only a flush that ends after this call. Call it right after the trigger, with no event
    // loop run in between, or the signal is missed and the wait lasts the full 15 s.
    static bool waitForFlush(UsageAnalyticsService &service)
    {
        bool ended = false;
        const auto connection = QObject::connect(&service, &UsageAnalyticsService::flushEnded, [&] { ended = true; });
        const bool ok = QTest::qWaitFor([&] { return ended; }, 15'000);
        // The lambda refers to the local `ended`, so the connection must not survive this call.
        QObject::disconnect(connection);
        return ok;
    }
};

// Puts the process in a time zone eight hours ahead of UTC for the length of a scope, so code that
// took local days instead of UTC days would give a different date.
class ShanghaiClock
{
public:
    ShanghaiClock()
        : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "Asia/Shanghai");
        // The C library keeps the zone it has read; tzset() makes it read TZ again.
        tzset();
    }
    ~ShanghaiClock()
    {
        // An unset TZ reads back as an empty array, so it is removed again instead of being set to
        // an empty value.
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

} // namespace

TEST_F(UsageAnalytics, ConsentAllowsDeclinesAndTurnsOffCleanly)
{
    auto service = make();
    EXPECT_FALSE(service->isEnabled());
    EXPECT_TRUE(service->needsConsentChoice());
    // Before a choice is made an event is dropped, not held back: the queue has one event after
    // consent, not two.
    service->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    EXPECT_TRUE(service->queue().isEmpty());

    service->setEnabled(true);
    EXPECT_TRUE(Settings::standard().boolean(QStringLiteral("usage.analytics.production.enabled.v2")));
    EXPECT_FALSE(service->needsConsentChoice());
    // Turning on records the app_foreground event itself.
    ASSERT_EQ(service->queue().size(), 1);
    const UsageAnalyticsEvent event = service->queue().first();
    EXPECT_EQ(event.kind, QStringLiteral("app_foreground"));
    EXPECT_FALSE(event.toolID.has_value());
    EXPECT_EQ(event.installID, stored("install-id.v2"));
    EXPECT_EQ(event.platform, QStringLiteral("linux")) << "the platform it runs on";
    EXPECT_EQ(stored("cohort-day.v2"), QStringLiteral("2026-03-10"));
    // Qt's permission flags use one hex digit per class: 0x0070 covers the group and 0x0007
    // everyone else.
    EXPECT_EQ(QFile(queuePath()).permissions() & 0x0077, 0) << "owner only";
    // Taken before the upload, because a successful one empties the queue.
    const QByteArray expectedBody = UsageAnalyticsService::batchBody(QStringLiteral("production"), service->queue());

    // No flush() is called: turning on schedules the upload.
    ASSERT_TRUE(waitForFlush(*service));
    ASSERT_EQ(server.recorded().size(), 1);
    const LoopbackTlsServer::Recorded &post = server.recorded().first();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(post.headerCount("Content-Type"), 1);
    EXPECT_EQ(post.header("User-Agent"), "Pexilon-Usage/2");
    EXPECT_EQ(post.header("Accept-Language"), "de");
    EXPECT_EQ(post.body, expectedBody);
    // The expected body comes from batchBody() as well, so these literals pin the wire format
    // separately: compact JSON with its keys in alphabetical order.
    EXPECT_TRUE(post.body.startsWith(
        "{\"environment\":\"production\",\"events\":[{\"app_language\":\"de\",\"app_version\":\"3.1.0\""))
        << post.body.constData();
    EXPECT_TRUE(post.body.endsWith("],\"schema\":2}"));
    EXPECT_TRUE(service->queue().isEmpty());
    // An empty queue has no file, rather than a file with an empty array.
    EXPECT_FALSE(QFile::exists(queuePath()));

    // Off after events: queue and identifiers gone; on again: a new installation period.
    queueEvents(*service, 3);
    ASSERT_TRUE(QFile::exists(queuePath()));
    const QString firstInstall = stored("install-id.v2");
    service->setEnabled(false);
    EXPECT_FALSE(QFile::exists(queuePath()));
    for (const char *suffix : {"day.v2", "daily-id.v2", "install-id.v2", "cohort-day.v2"})
        EXPECT_FALSE(
            Settings::standard().contains(QStringLiteral("usage.analytics.production.") + QLatin1String(suffix)))
            << suffix;
    // The choice itself stays, otherwise the user would be asked again.
    EXPECT_TRUE(Settings::standard().contains(QStringLiteral("usage.analytics.production.enabled.v2")));
    service->setEnabled(false);
    EXPECT_TRUE(service->queue().isEmpty()) << "the current value only writes the key";
    service->setEnabled(true);
    EXPECT_NE(stored("install-id.v2"), firstInstall);
    service->setEnabled(true);
    // The one event comes from the change to on two lines up; the repeated call adds none.
    EXPECT_EQ(service->queue().size(), 1) << "no second event for the current value";
}

TEST_F(UsageAnalytics, DeclineStoresFalseQueuesNothingAndIsNotAskedAgain)
{
    // This service is gone at the end of the statement, so only what it stored reaches the next
    // one.
    make()->setEnabled(false);
    EXPECT_EQ(Settings::standard().value(QStringLiteral("usage.analytics.production.enabled.v2")).toBool(), false);
    auto next = make();
    // Tells a stored false from a missing key, which toBool() above reads as false too.
    EXPECT_FALSE(next->needsConsentChoice());
    next->record(UsageAnalyticsKind::appForeground);
    EXPECT_TRUE(next->queue().isEmpty());
    EXPECT_FALSE(QFile::exists(queuePath()));
    EXPECT_TRUE(server.recorded().isEmpty());
}

TEST_F(UsageAnalytics, GatesAndNormalisedContext)
{
    // Without an endpoint nothing is uploaded, so the queue size changes only through record().
    endpoint = QUrl();
    auto service = make();
    service->setEnabled(true);
    // A tool event needs a tool from the allowed list, and app_foreground must not name one.
    const struct
    {
        UsageAnalyticsKind kind;
        std::optional<QString> tool;
        bool kept;
    } gates[] = {
        {UsageAnalyticsKind::toolOpen, std::nullopt, false},
        {UsageAnalyticsKind::toolOpen, QStringLiteral("not-a-tool"), false},
        {UsageAnalyticsKind::appForeground, QStringLiteral("image-compress"), false},
        {UsageAnalyticsKind::toolError, QStringLiteral("image-compress"), true},
    };
    for (const auto &gate : gates) {
        const qsizetype before = service->queue().size();
        service->record(gate.kind, gate.tool);
        EXPECT_EQ(service->queue().size(), before + (gate.kept ? 1 : 0))
            << gate.tool.value_or(QStringLiteral("-")).toStdString();
    }

    // Region, language and distribution are normalised separately: "us" becomes "US", "419" passes
    // as it is, and a value that is not recognised becomes "ZZ", "und" or "unknown".
    const struct
    {
        const char *region, *language, *distribution;
        const char *sentRegion, *sentLanguage, *sentDistribution;
    } contexts[] = {
        {"us", "zh-Hans", "direct", "US", "zh-Hans", "direct"},
        {"419", "pt-BR", "app_store", "419", "pt-BR", "app_store"},
        {"USA", "xx", "sideload", "ZZ", "und", "unknown"},
        {"", "", "", "ZZ", "und", "unknown"},
    };
    for (const auto &c : contexts) {
        context = {QLatin1String(c.language), QLatin1String(c.region), QLatin1String(c.distribution)};
        service->record(UsageAnalyticsKind::toolSuccess, QStringLiteral("pdf-merge"));
        const UsageAnalyticsEvent &event = service->queue().constLast();
        EXPECT_EQ(event.systemRegion, QLatin1String(c.sentRegion)) << c.region;
        EXPECT_EQ(event.appLanguage, QLatin1String(c.sentLanguage)) << c.language;
        EXPECT_EQ(event.distribution, QLatin1String(c.sentDistribution)) << c.distribution;
    }

    // The 201st event pushes out the oldest (a full queue written as a stored one).
    const QJsonObject sample = QJsonDocument::fromJson(
        UsageAnalyticsService::batchBody(QStringLiteral("production"), {service->queue().first()}))
                                   .object()[QStringLiteral("events")]
                                   .toArray()
                                   .first()
                                   .toObject();
    QJsonArray full;
    // The ids run from "0" to "199". One more event drops "0", so the size stays 200 and "1" comes
    // first.
    for (int i = 0; i < 200; ++i) {
        QJsonObject event = sample;
        event[QStringLiteral("id")] = QString::number(i);
        full.append(event);
    }
    QFile file(queuePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(full).toJson());
    file.close();
    // The stored queue is read when a service is made, so the file has to be written before this.
    service = make();
    ASSERT_EQ(service->queue().size(), 200);
    service->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    EXPECT_EQ(service->queue().size(), 200);
    EXPECT_EQ(service->queue().first().id, QStringLiteral("1"));
}

TEST_F(UsageAnalytics, DaysAreUtcDays)
{
    // Comes before the service is made, so all its work runs in the shifted zone.
    const ShanghaiClock shanghai;
    endpoint = QUrl();
    auto service = make();
    // 23:30 UTC is already the next day in Shanghai: still the same UTC day.
    clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 10), QTime(23, 30), Qt::UTC));
    service->setEnabled(true);
    EXPECT_EQ(service->queue().first().day, QStringLiteral("2026-03-10"));
    const QString firstDaily = stored("daily-id.v2");
    // In Shanghai it is already 07:59 on 11 March, yet the daily identifier must stay the same.
    clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 10), QTime(23, 59), Qt::UTC));
    service->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    EXPECT_EQ(service->queue().constLast().dailyID, firstDaily) << "local midnight changes nothing";
    clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 11), QTime(0, 0), Qt::UTC));
    service->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    EXPECT_NE(service->queue().constLast().dailyID, firstDaily) << "00:00 UTC starts a new day";

    // Damaged identifiers are replaced; a cohort day after today starts a new installation period.
    Settings::standard().setValue(
        QStringLiteral("usage.analytics.production.daily-id.v2"), QStringLiteral("not-a-uuid"));
    // Read before the cohort day is changed, to show below that the identifier was replaced.
    const QString install = stored("install-id.v2");
    Settings::standard().setValue(
        QStringLiteral("usage.analytics.production.cohort-day.v2"), QStringLiteral("2026-03-12"));
    service->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    EXPECT_FALSE(QUuid::fromString(stored("daily-id.v2")).isNull());
    EXPECT_NE(stored("install-id.v2"), install);
    // The clock stands at 11 March, so a cohort day of 12 March lies in the future and is reset to
    // today.
    EXPECT_EQ(stored("cohort-day.v2"), QStringLiteral("2026-03-11"));

    // Seven UTC days: today and the six before it remain; a day after today is dropped.
    const QList<UsageAnalyticsEvent> base = service->queue();
    // Hides the fixture's stored() for the rest of this test.
    QJsonArray stored;
    // Today is 11 March, so the oldest day kept is 11 - 6 = 5 March. 4 March is one day too old
    // and 12 March has not begun.
    for (const auto &[day, keep] : {std::pair {"2026-03-04", false}, {"2026-03-05", true}, {"2026-03-12", false}}) {
        QJsonObject event
            = QJsonDocument::fromJson(UsageAnalyticsService::batchBody(QStringLiteral("production"), {base.first()}))
                  .object()[QStringLiteral("events")]
                  .toArray()
                  .first()
                  .toObject();
        event[QStringLiteral("day")] = QLatin1String(day);
        event[QStringLiteral("id")] = QLatin1String(keep ? "kept" : "dropped");
        stored.append(event);
    }
    QFile file(queuePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(stored).toJson());
    file.close();
    auto relaunched = make();
    ASSERT_EQ(relaunched->queue().size(), 1);
    EXPECT_EQ(relaunched->queue().first().id, QStringLiteral("kept"));
}

TEST_F(UsageAnalytics, StoredQueueIsCheckedAtLaunch)
{
    endpoint = QUrl();
    // Leaves a queue file with a single valid app_foreground event, the template for the damaged
    // ones below.
    make()->setEnabled(true);
    QFile file(queuePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonArray events = QJsonDocument::fromJson(file.readAll()).array();
    file.close();
    QJsonObject event = events.first().toObject();
    QJsonObject otherPlatform = event;
    otherPlatform[QStringLiteral("platform")] = QStringLiteral("ios");
    QJsonObject unknownTool = event;
    unknownTool[QStringLiteral("kind")] = QStringLiteral("tool_open");
    unknownTool[QStringLiteral("tool_id")] = QStringLiteral("not-a-tool");
    QJsonObject noInstall = event;
    noInstall.remove(QStringLiteral("install_id"));

    // An event from another platform or with an unknown tool is dropped alone. One without an
    // installation identifier costs the whole queue, including the valid event beside it.
    const struct
    {
        QJsonArray events;
        int kept;
    } cases[] = {
        {QJsonArray {event, otherPlatform, unknownTool}, 1},
        {QJsonArray {event, noInstall}, 0},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(c.events).toJson());
        file.close();
        auto service = make();
        EXPECT_EQ(service->queue().size(), c.kept);
        // When nothing is kept, the file is removed at launch as well.
        EXPECT_EQ(QFile::exists(queuePath()), c.kept > 0);
    }
}

TEST_F(UsageAnalytics, UploadsInOrderedBatchesAndKeepsWhatFailed)
{
    endpoint = QUrl();
    auto filler = make();
    filler->setEnabled(true);
    // With the event from turning on, this makes 60.
    queueEvents(*filler, 59);
    const QList<UsageAnalyticsEvent> all = filler->queue();
    // The first service is destroyed before another opens the same queue file.
    filler.reset();

    endpoint = server.url(endpointPath);
    auto service = make();
    ASSERT_EQ(service->queue().size(), 60);
    service->flush();
    ASSERT_TRUE(waitForFlush(*service));
    // A batch holds at most 25 events, so 60 go out as 25, 25 and 10, and a single flush sends
    // them all.
    ASSERT_EQ(server.recorded().size(), 3);
    EXPECT_EQ(
        server.recorded()[0].body, UsageAnalyticsService::batchBody(QStringLiteral("production"), all.mid(0, 25)));
    EXPECT_EQ(
        server.recorded()[1].body, UsageAnalyticsService::batchBody(QStringLiteral("production"), all.mid(25, 25)));
    EXPECT_EQ(server.recorded()[2].body, UsageAnalyticsService::batchBody(QStringLiteral("production"), all.mid(50)));
    EXPECT_TRUE(service->queue().isEmpty());

    queueEvents(*service, 60);
    // The first batch is accepted and the second fails, which ends the flush: 3 + 2 = 5 requests
    // in all, and 60 - 25 = 35 events stay queued.
    server.scriptRoute(endpointPath, {{200, 0, {}, false, {}, false}, {500, 0, {}, false, {}, false}});
    service->flush();
    ASSERT_TRUE(waitForFlush(*service));
    EXPECT_EQ(server.recorded().size(), 5);
    EXPECT_EQ(service->queue().size(), 35);
}

TEST_F(UsageAnalytics, RedirectsCookiesAndCertificatesKeepTheBatch)
{
    LoopbackTlsServer elsewhere;
    elsewhere.setRoute(endpointPath, {200, 0, {}, false, {}, false});
    auto service = make();
    // The answers are used in order: the first upload meets the redirect, the second succeeds and
    // tries to set a cookie.
    server.scriptRoute(endpointPath,
        {{302, 0, elsewhere.url(endpointPath).toEncoded(), false, {}, false},
            {200, 0, {}, false, "Set-Cookie: track=1; Path=/\r\n", false}});
    service->setEnabled(true);
    ASSERT_TRUE(waitForFlush(*service));
    EXPECT_EQ(elsewhere.recorded().size(), 0) << "a redirect is not followed";
    EXPECT_EQ(service->queue().size(), 1) << "the batch is kept";

    service->flush();
    ASSERT_TRUE(waitForFlush(*service));
    EXPECT_TRUE(service->queue().isEmpty());
    service->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    ASSERT_TRUE(waitForFlush(*service));
    ASSERT_EQ(server.recorded().size(), 3);
    // Index 2 is the first request after the answer that set the cookie, so a stored cookie would
    // show up here.
    EXPECT_EQ(server.recorded()[2].headerCount("Cookie"), 0) << "a cookie is never returned";

    // A server whose certificate the client does not trust gets nothing.
    trustTestCa = false;
    auto untrusting = make();
    untrusting->record(UsageAnalyticsKind::toolOpen, QStringLiteral("pdf-merge"));
    untrusting->flush();
    ASSERT_TRUE(waitForFlush(*untrusting));
    // The TLS handshake fails before any HTTP request is sent, so the count stays at 3 and the
    // event stays queued.
    EXPECT_EQ(server.recorded().size(), 3);
    EXPECT_EQ(untrusting->queue().size(), 1);
}

TEST_F(UsageAnalytics, NoHttpsEndpointMeansNoConnection)
{
    QTcpServer plain;
    // Port 0 lets the system pick a free port, which the URL below then uses.
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    for (const QUrl &url :
        {QUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1/api/app-usage/v2/events").arg(plain.serverPort()))}) {
        endpoint = url;
        auto service = make();
        service->setEnabled(true);
        service->flush();
        EXPECT_FALSE(plain.waitForNewConnection(200)) << url.toString().toStdString();
        EXPECT_EQ(service->queue().size(), 1);
        // Removes the queued event and the identifiers, so the second URL also starts with a real
        // change to on.
        service->setEnabled(false);
    }
}

TEST_F(UsageAnalytics, TurningOffMidRequestCutsItAndTheLateAnswerRemovesNothing)
{
    // The last field makes the server record the request but leave it unanswered.
    server.setRoute(endpointPath, {200, 0, {}, false, {}, true});
    auto service = make();
    service->setEnabled(true);
    // Turning off must wait until the request has arrived; earlier there would be nothing to cut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.recorded().size() == 1; }, 15'000));
    service->setEnabled(false);
    // Well inside the session's own 10 s idle limit, which would cut it too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCloses() == 1; }, 5'000)) << "the request is cut";

    // A new generation uploads while nothing of the old one is left.
    server.setRoute(endpointPath, {200, 0, {}, false, {}, false});
    service->setEnabled(true);
    ASSERT_TRUE(waitForFlush(*service));
    // One request was cut and one belongs to the new generation; the cut one is not sent again.
    EXPECT_EQ(server.recorded().size(), 2);
}

TEST_F(UsageAnalytics, BackgroundWhileADelayedUploadWaitsUploadsOnce)
{
    // The 300 ms delay keeps the first upload pending while the two further calls come in.
    auto service = make(300);
    service->setEnabled(true);
    service->scheduleFlush(true);
    service->scheduleFlush(false);
    // The event loop has not run yet, so nothing can have been sent.
    EXPECT_TRUE(server.recorded().isEmpty());
    ASSERT_TRUE(waitForFlush(*service));
    // Gives a second upload, had one been scheduled, a chance to start before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.recorded().size(), 1);
    EXPECT_TRUE(service->queue().isEmpty());
}
