// The update check and the in-app update against a loopback HTTPS server, with a recording
// plug-in in place of the installer.
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "core/config/AppSite.h"
#include "core/config/BuildInfo.h"
#include "core/localization/AppLocalization.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "platform/files/ScratchSpace.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "support/LoopbackTlsServer.h"
#include "support/TestEnvironment.h"

namespace {

using Phase = MacUpdateCheckService::Phase;
using State = MacUpdateCheckService::State;

// The service is given no manifest address, just a host in the settings. This path must therefore
// equal the one AppSite::macUpdateManifestURL() appends, or the checks would ask for a route
// nobody set.
const QString manifestPath = QStringLiteral("/mac/latest.json");
const QString archivePath = QStringLiteral("/files/update.zip");

// Stands in for the plug-in: records each hand-over and answers as told, later.
class RecordingPlugIn final : public HalvicorAPI
{
public:
    // The arguments of one hand-over. Whether the archive exists is noted at that moment, because
    // a later look could not tell if the file was there when it was needed.
    struct Call
    {
        QUrl archive;
        QString bundleID;
        QString sha256;
        bool archiveExisted = false;
    };

    // The calls other than installUpdateFromDMG do nothing. The completion given to
    // sendHelperCommand is dropped, so code that waits for it would wait for good.
    void installWithActiveTasks(ActiveTasks, CancelTasks, const Labels &) override { }
    void sendHelperCommand(const QUrl &, const QUrl &, HelperCompletion) override { }
    void revealInFinder(const QUrl &) override { }
    QStringList runningApplicationProtectionNames() override { return {}; }
    void requestTermination() override { }
    void installUpdateFromDMG(const QUrl &archive, const QString &expectedBundleID, const QString &expectedSha256,
        UpdateCompletion completion) override
    {
        calls.append({archive, expectedBundleID, expectedSha256, QFileInfo::exists(archive.toLocalFile())});
        // The zero timer answers after control is back in the event loop, so the service passes
        // through its installing state first. The lambda captures `this`, so `success` and
        // `failure` are read when the timer fires, not at the hand-over.
        QTimer::singleShot(0, [this, completion] { completion(success, failure); });
    }

    QList<Call> calls;
    bool success = true;
    std::optional<UpdateFailure> failure;
};

// Fills the archive from a fixed-seed xorshift generator: the same bytes on each run, without a
// simple repeating pattern, so a lost or swapped piece changes the digest.
QByteArray archiveBytes(qsizetype size = 300'000)
{
    // Leaving the memory unset is fine here because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed must not be 0: shifts and XORs of 0 give 0 again, and the archive would be all zero
    // bytes.
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

QString digestOf(const QByteArray &bytes)
{
    // toHex writes lower case, two characters for each of the 32 bytes, so a full digest has 64.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// lstat looks at the entry itself, so a link would show its own mode and not its target's. If the
// call fails the struct stays zero and the result is 0, which matches neither mode the tests
// expect.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // The mask drops the file type and keeps the permission bits together with setuid, setgid and
    // sticky, so a stray special bit also fails the comparison.
    return info.st_mode & 07777;
}

// Holds one server, clock and plug-in for a whole test, while service() can be called several
// times to start again with a new service. What the plug-in recorded, `seen` and `checks` carry
// over from one service to the next unless the test clears them.
class UpdateService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time is fixed so that the one-day limit can be tested to the second.
        clock.setCurrentDateTime(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
        ASSERT_TRUE(server.isListening());
        Settings &settings = Settings::standard();
        // Many tests compare complete Chinese texts, so the language must not depend on the
        // machine.
        settings.setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
        settings.setValue(AppSite::downloadHostKey, QStringLiteral("127.0.0.1"));
        // The manifest host needs the port the server listens on, because the address is built
        // from this setting. The download host above is a bare name, against which the host of an
        // archive address is judged.
        settings.setValue(AppSite::updateManifestHostKey, QStringLiteral("127.0.0.1:%1").arg(server.url({}).port()));
        // A time left from an earlier check could make the automatic check not due, and a test
        // would then wait for a check that never starts.
        settings.remove(MacUpdateCheckService::lastCheckKey);
        // Tests count the stored archives, so leftovers of an earlier test have to go first.
        QDir(updatesFolder()).removeRecursively();
    }

    void TearDown() override
    {
        // The settings are shared by the whole process; a key left here would point later tests at
        // a server that is gone.
        Settings &settings = Settings::standard();
        for (const QString &key : {AppLocalization::languageSettingKey, AppSite::downloadHostKey,
                 AppSite::updateManifestHostKey, MacUpdateCheckService::lastCheckKey})
            settings.remove(key);
    }

    static QString updatesFolder()
    {
        return ScratchSpace::userRoot().value_or(QString()) + QStringLiteral("/PexilonUpdates");
    }
    // A folder that does not exist gives an empty list, so "nothing stored" holds whether or not
    // the service ever made the folder.
    static QStringList storedArchives() { return QDir(updatesFolder()).entryList(QDir::Files); }

    // Builds a new service and destroys the one before it, so a reference from an earlier call
    // must not be used afterwards. The default arguments accept the test server's certificate and
    // allow a long pause in a download.
    MacUpdateCheckService &service(bool trustTestCa = true, int downloadStallMs = 30'000)
    {
        MacUpdateCheckService::Configuration config = MacUpdateCheckService::defaultConfiguration();
        config.clock = &clock;
        config.currentVersion = QStringLiteral("0.1.0");
        config.currentBuild = QStringLiteral("5");
        // The flag is read each time the service asks for its plug-in, and a null answer plays the
        // case where none is loaded.
        config.plugIn = [this]() -> HalvicorAPI * { return withPlugIn ? &plugIn : nullptr; };
        // Without this certificate the server's own comes from an unknown authority and the TLS
        // connection fails, which one test wants.
        if (trustTestCa)
            config.extraCaCertificates = LoopbackTlsServer::caCertificates();
        config.manifestTimeoutMs = 20'000;
        config.downloadStallMs = downloadStallMs;
        m_service = std::make_unique<MacUpdateCheckService>(config);
        // The connection is made after construction, so `seen` starts with the first change a test
        // causes. It ends with the service that sends it.
        QObject::connect(
            m_service.get(), &MacUpdateCheckService::stateChanged, [this] { seen.append(m_service->state()); });
        QObject::connect(m_service.get(), &MacUpdateCheckService::checkFinished, [this] { ++checks; });
        return *m_service;
    }

    // By default a release newer than the running 0.1.0 (5), with the right digest of the archive.
    // A null `sha256` means "fill in the right one", so a test that wants a manifest without a
    // digest must clear the field afterwards.
    MacReleaseManifest manifest(
        const QString &version = QStringLiteral("0.2.0"), std::optional<QString> sha256 = std::nullopt) const
    {
        // The notes hold markup and a %@ placeholder; tests that compare whole manifests thus also
        // show that the notes travel unchanged.
        return {version, 7, server.url(archivePath).toString(),
            sha256 ? sha256 : std::optional<QString>(digestOf(archive)), QStringLiteral("<b>notes</b> %@"),
            std::nullopt};
    }

    void serveManifest(const QByteArray &json, int status = 200)
    {
        LoopbackTlsServer::Route route;
        route.status = status;
        route.body = json;
        server.setRoute(manifestPath, route);
    }

    // A chunked answer announces no length, so the service cannot know the total size while it
    // downloads.
    void serveArchive(bool chunked = false)
    {
        LoopbackTlsServer::Route route;
        route.body = archive;
        route.chunked = chunked;
        server.setRoute(archivePath, route);
    }

    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, TestEnvironment::eventWaitMs); }
    // The count runs from the last time `checks` was set to 0, not from this call. A second check
    // on the same service is awaited with 2.
    bool waitForCheck(int count = 1)
    {
        return waitFor([&] { return checks >= count; });
    }
    // Until the service rests, or the plug-in has taken the archive (then only the quit follows).
    bool waitForRest()
    {
        // Installing counts as busy and nothing here quits the application, so waiting for
        // isBusy() alone would run into the timeout. The text is compared as well because the
        // plug-in records its call one event-loop turn before it answers.
        return waitFor([&] {
            const State &state = m_service->state();
            return !state.isBusy()
                || (state.phase == Phase::installing && !plugIn.calls.isEmpty()
                    && state.text == QStringLiteral("更新已就绪，正在自动重启Tandrel…"));
        });
    }
    // 0 stands for "never stored", since the tests' clock is far from 0.
    double lastCheckAt() const
    {
        return Settings::standard().value(MacUpdateCheckService::lastCheckKey, 0.0).toDouble();
    }

    LoopbackTlsServer server;
    // manifest() takes the digest of these bytes and serveArchive() sends them, so the two agree
    // unless a test changes one.
    QByteArray archive = archiveBytes();
    ManualClock clock;
    RecordingPlugIn plugIn;
    bool withPlugIn = true;
    QList<State> seen;
    int checks = 0;
    // Declared last and so destroyed first, while the clock and the plug-in that its configuration
    // points to still exist.
    std::unique_ptr<MacUpdateCheckService> m_service;
};

} // namespace

// Checks which JSON is accepted, then that encoding an accepted manifest and decoding it again
// gives the same value.
TEST(UpdateManifest, DecodesAsTheManifestFormatSays)
{
    struct Case
    {
        const char *json;
        bool valid;
        std::optional<QString> sha256;
        std::optional<QString> publishedAt;
    };
    const QString digest = QStringLiteral("ab");
    // Unknown keys are ignored, and `sha256` and `publishedAt` may be absent or null. The other
    // four are required with their exact type: a build of "3" or 3.5 is refused. An optional key
    // of the wrong type, such as a `sha256` of 5, refuses the whole manifest instead of counting
    // as absent.
    const QList<Case> cases = {
        {R"({"version":"1.2","build":3,"downloadURL":"https://d/x","sha256":"ab","releaseNotes":"n","publishedAt":"p","extra":1})",
            true, digest, QStringLiteral("p")},
        {R"({"version":"1.2","build":3,"downloadURL":"https://d/x","releaseNotes":"n"})", true, {}, {}},
        {R"({"version":"1.2","build":3,"downloadURL":"https://d/x","sha256":null,"releaseNotes":"n","publishedAt":null})",
            true, {}, {}},
        {R"({"version":"1.2","build":3,"downloadURL":"https://d/x","sha256":"ab"})", false, {}, {}},
        {R"({"version":"1.2","build":"3","downloadURL":"https://d/x","releaseNotes":"n"})", false, {}, {}},
        {R"({"version":"1.2","build":3.5,"downloadURL":"https://d/x","releaseNotes":"n"})", false, {}, {}},
        {R"({"version":"1.2","build":3,"downloadURL":"https://d/x","sha256":5,"releaseNotes":"n"})", false, {}, {}},
        {R"({"version":null,"build":3,"downloadURL":"https://d/x","releaseNotes":"n"})", false, {}, {}},
        {R"(["version"])", false, {}, {}},
        {"garbage", false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<MacReleaseManifest> decoded = MacReleaseManifest::decode(c.json);
        ASSERT_EQ(decoded.has_value(), c.valid);
        // A refused manifest has no fields to compare.
        if (!decoded)
            continue;
        EXPECT_EQ(decoded->version, QStringLiteral("1.2"));
        EXPECT_EQ(decoded->build, 3);
        EXPECT_EQ(decoded->sha256, c.sha256);
        EXPECT_EQ(decoded->publishedAt, c.publishedAt);
        EXPECT_EQ(MacReleaseManifest::decode(decoded->encode()), decoded) << "encodes what it decodes";
    }
    const MacReleaseManifest plain {
        QStringLiteral("1"), 2, QStringLiteral("u"), std::nullopt, QStringLiteral("\"n\""), std::nullopt};
    // Keys come in a fixed order, and absent optional values are left out rather than written as
    // null.
    EXPECT_EQ(plain.encode(), QByteArray(R"({"version":"1","build":2,"downloadURL":"u","releaseNotes":"\"n\""})"));
}

TEST(UpdateVersions, ComparesVersionPartsThenBuilds)
{
    struct Case
    {
        QString remote;
        qint64 remoteBuild;
        QString current;
        qint64 currentBuild;
        bool newer;
    };
    // Missing parts count as 0, so 1.2.0 equals 1.2 and build 12 against 11 decides. A higher
    // version wins whatever the builds: V1.3 build 1 beats 1.2.9 build 99. Parts compare as
    // numbers, so 1.2 is older than 1.10, although 2 sorts after 1 as text.
    const QList<Case> cases = {
        {QStringLiteral("1.2.0"), 12, QStringLiteral("1.2"), 11, true},
        {QStringLiteral("1.2.0"), 12, QStringLiteral("1.2"), 12, false},
        {QStringLiteral("V1.3"), 1, QStringLiteral("1.2.9"), 99, true},
        {QStringLiteral("1.2"), 99, QStringLiteral("1.10"), 1, false},
        {QStringLiteral("1.10"), 1, QStringLiteral("1.9"), 1, true},
        {QStringLiteral(""), 2, QStringLiteral(""), 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MacUpdateCheckService::isNewer(c.remote, c.remoteBuild, c.current, c.currentBuild), c.newer)
            << c.remote.toStdString() << " over " << c.current.toStdString();

    // Surrounding space and one leading v or V are dropped, empty parts are skipped, and each part
    // gives its leading digits. "1-beta3" gives 1 and "3b" gives 3. A part that does not start
    // with an ASCII digit, or whose number overflows, gives 0; "vv1" loses one v, and the "v1"
    // that is left gives 0.
    const QList<std::pair<QString, QList<qint64>>> parts = {
        {QStringLiteral(" V2.10.1-beta3\n"), {2, 10, 1}},
        {QStringLiteral("1..2"), {1, 2}},
        {QStringLiteral("v\u0661.\u0662"), {0, 0}},
        {QStringLiteral("1.99999999999999999999"), {1, 0}},
        {QStringLiteral("x.3b"), {0, 3}},
        {QStringLiteral("vv1"), {0}},
    };
    for (const auto &[version, expected] : parts)
        EXPECT_EQ(MacUpdateCheckService::parseVersionParts(version), expected) << version.toStdString();
}

TEST(UpdateVersions, RunningVersionAndBuildFallBack)
{
    EXPECT_EQ(BuildInfo::versionString({}), QStringLiteral("1.0.0"));
    EXPECT_EQ(BuildInfo::versionString(QStringLiteral("0.1.0")), QStringLiteral("0.1.0"));
    // The whole text must be a number, with a sign allowed. A space, a letter, a fraction or a
    // sign alone makes the build 0 instead of using the digits that could be read.
    const QList<std::pair<QString, qint64>> builds = {
        {QStringLiteral("42"), 42},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-3"), -3},
        {QString(), 0},
        {QStringLiteral("12a"), 0},
        {QStringLiteral(" 12"), 0},
        {QStringLiteral("+"), 0},
        {QStringLiteral("1.5"), 0},
    };
    for (const auto &[raw, number] : builds)
        EXPECT_EQ(BuildInfo::buildNumber(raw), number) << raw.toStdString();
    EXPECT_FALSE(BuildInfo::bundleVersion().isEmpty());
    EXPECT_GE(BuildInfo::buildNumber(BuildInfo::bundleBuild()), 0);
}

TEST_F(UpdateService, TheAutomaticCheckRunsOnceADay)
{
    // An older release is served so that these checks find nothing to announce; only the requests
    // and the stored time matter here.
    serveManifest(manifest(QStringLiteral("0.0.1")).encode());
    const double nowSeconds = double(clock.currentDateTime().toSecsSinceEpoch());
    struct Case
    {
        const char *name;
        std::optional<double> stored;
        bool checks;
    };
    // The limit is inclusive: 86,400 seconds ago is due, 86,399 is not. A stored time in the
    // future is due as well; otherwise a clock that was once ahead would hold back checks until
    // that time came.
    const QList<Case> cases = {
        {"never checked", std::nullopt, true},
        {"a day ago", nowSeconds - 86'400, true},
        {"a second less than a day ago", nowSeconds - 86'399, false},
        {"in the future", nowSeconds + 3'600, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            Settings::standard().setValue(MacUpdateCheckService::lastCheckKey, *c.stored);
        else
            Settings::standard().remove(MacUpdateCheckService::lastCheckKey);
        const int before = server.requestCount(manifestPath);
        checks = 0;
        MacUpdateCheckService &updates = service();
        updates.checkForUpdatesIfDue();
        if (c.checks) {
            ASSERT_TRUE(waitForCheck());
            EXPECT_EQ(server.requestCount(manifestPath), before + 1);
            // The stored value is the time of the service's clock, in seconds, and not that of the
            // system.
            EXPECT_EQ(lastCheckAt(), nowSeconds);
        } else {
            // A user check afterwards is the only request that goes out.
            updates.checkForUpdates(true);
            // That a request is missing cannot be waited for. The user check gives an end to wait
            // for, and a count raised by exactly one shows that the automatic check before it sent
            // nothing.
            ASSERT_TRUE(waitForCheck());
            EXPECT_EQ(server.requestCount(manifestPath), before + 1);
        }
    }

    // Each busy phase is forced by setState. The stored time is removed first, so the automatic
    // check would be due and the phase alone can stop it.
    for (const Phase busy : {Phase::checking, Phase::downloading, Phase::verifying, Phase::installing}) {
        MacUpdateCheckService &updates = service();
        Settings::standard().remove(MacUpdateCheckService::lastCheckKey);
        State state;
        state.phase = busy;
        updates.setState(state);
        updates.checkForUpdatesIfDue();
        updates.checkForUpdates(true);
        updates.startInAppUpdate(manifest());
        EXPECT_EQ(updates.state(), state);
    }
    // Lets events that are already queued run, so a request started late is not overlooked.
    QTest::qWait(0);
    // The four are those of the table above, one for each case.
    EXPECT_EQ(server.totalRequests(), 4) << "nothing was sent while busy";
}

TEST_F(UpdateService, AUserCheckEndsInOneStateForEachAnswer)
{
    const QString trusted = server.url(archivePath).toString();
    // Changes the address and nothing else, so a refusal can come from the address alone.
    const auto with = [&](const QString &url) {
        MacReleaseManifest m = manifest();
        m.downloadURL = url;
        return m.encode();
    };
    struct Case
    {
        const char *name;
        QByteArray body;
        int status;
        Phase phase;
        QString text;
        bool stored;
    };
    // The check time is stored after a usable answer, newer or not, and never after a failure, so
    // a failed check does not use up the day. The "server error" row sends a valid manifest with
    // status 500, which shows that the status decides before the body does. Plain http on the
    // right host is refused just as another host is.
    const QList<Case> cases = {
        {"newer", with(trusted), 200, Phase::available, {}, true},
        {"not newer", manifest(QStringLiteral("0.0.9")).encode(), 200, Phase::upToDate, QStringLiteral("0.1.0 (5)"),
            true},
        {"plain http", with(QStringLiteral("http://127.0.0.1/update.zip")), 200, Phase::failed,
            QStringLiteral("更新清单下载地址校验未通过，已拦截不安全链接。"), false},
        {"another host", with(QStringLiteral("https://elsewhere.example/update.zip")), 200, Phase::failed,
            QStringLiteral("更新清单下载地址校验未通过，已拦截不安全链接。"), false},
        {"server error", with(trusted), 500, Phase::failed,
            QStringLiteral("更新服务暂不可用，请稍后重试或前往官网查看最新版本。"), false},
        {"garbage", "{not json", 200, Phase::failed, QStringLiteral("检查更新失败，请检查网络连接后重试。"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Settings::standard().remove(MacUpdateCheckService::lastCheckKey);
        serveManifest(c.body, c.status);
        checks = 0;
        seen.clear();
        MacUpdateCheckService &updates = service();
        updates.checkForUpdates(true);
        // The phase changes within the call itself, before any answer can have arrived.
        EXPECT_EQ(updates.state().phase, Phase::checking);
        ASSERT_TRUE(waitForCheck());
        EXPECT_EQ(updates.state().phase, c.phase);
        if (c.phase == Phase::available) {
            EXPECT_EQ(updates.state().manifest, manifest());
            EXPECT_EQ(updates.lastAvailableManifest(), std::optional<MacReleaseManifest>(manifest()));
        } else {
            EXPECT_EQ(updates.state().text, c.text);
        }
        // lastCheckAt() gives 0 when the key is absent, and the key was removed at the start of
        // the case.
        EXPECT_EQ(lastCheckAt() != 0, c.stored);
    }
}

TEST_F(UpdateService, AnAutomaticCheckOnlyEverAnnounces)
{
    // Nothing newer: the state stays as it was, the remembered release is dropped.
    MacUpdateCheckService &updates = service();
    // The state passes through available so that there is a release to drop, then goes to failed,
    // which an automatic check must leave alone.
    updates.setState(State {Phase::available, manifest(), 0, 0, 0, {}});
    // The service would not produce this text by itself, so any overwriting of the state shows in
    // the comparison.
    State failed {Phase::failed, {}, 0, 0, 0, QStringLiteral("earlier")};
    updates.setState(failed);
    serveManifest(manifest(QStringLiteral("0.0.9")).encode());
    updates.checkForUpdatesIfDue();
    ASSERT_TRUE(waitForCheck());
    EXPECT_EQ(updates.state(), failed);
    EXPECT_EQ(updates.lastAvailableManifest(), std::nullopt);
    EXPECT_NE(lastCheckAt(), 0);

    // An untrusted download address: nothing changes, nothing is stored.
    Settings::standard().remove(MacUpdateCheckService::lastCheckKey);
    MacReleaseManifest foreign = manifest();
    foreign.downloadURL = QStringLiteral("https://elsewhere.example/update.zip");
    serveManifest(foreign.encode());
    updates.checkForUpdatesIfDue();
    // This service already finished one check and `checks` was not reset, hence 2 here, then 3 and
    // 4.
    ASSERT_TRUE(waitForCheck(2));
    EXPECT_EQ(updates.state(), failed);
    EXPECT_EQ(lastCheckAt(), 0);

    // No manifest server configured: nothing goes out; a user check says no address is set.
    Settings::standard().remove(AppSite::updateManifestHostKey);
    const int sent = server.totalRequests();
    updates.checkForUpdatesIfDue();
    // The end of a check is signalled even when no address is set and no request is sent.
    ASSERT_TRUE(waitForCheck(3));
    EXPECT_EQ(updates.state(), failed);
    updates.checkForUpdates(true);
    ASSERT_TRUE(waitForCheck(4));
    EXPECT_EQ(updates.state().phase, Phase::failed);
    EXPECT_EQ(updates.state().text, AppLocalization::string(QStringLiteral("update.check.no-address")));
    // Compared with the count taken after the host was removed: neither the automatic nor the user
    // check reached the server.
    EXPECT_EQ(server.totalRequests(), sent);
}

TEST_F(UpdateService, AServerOfAnotherAuthorityIsNotTrusted)
{
    serveManifest(manifest().encode());
    // Leaves out the test certificate, so both the manifest and the archive request must fail at
    // the TLS connection.
    MacUpdateCheckService &updates = service(false);
    updates.checkForUpdates(true);
    ASSERT_TRUE(waitForCheck());
    EXPECT_EQ(updates.state().text, QStringLiteral("检查更新失败，请检查网络连接后重试。"));
    serveArchive();
    // The failed check left the service at rest, so the download can be started directly with a
    // manifest of the test's own.
    updates.startInAppUpdate(manifest());
    ASSERT_TRUE(waitForRest());
    EXPECT_EQ(updates.state().phase, Phase::failed);
    // Just the fixed opening is compared; the cause follows it and differs from failure to
    // failure.
    EXPECT_TRUE(updates.state().text.startsWith(QStringLiteral("下载更新包失败：")));
    EXPECT_TRUE(storedArchives().isEmpty());
    EXPECT_TRUE(plugIn.calls.isEmpty());
}

TEST_F(UpdateService, TheArchiveIsVerifiedAndHandedToThePlugIn)
{
    struct Case
    {
        const char *name;
        bool chunked;
        std::optional<QString> sha256; // as the manifest gives it
    };
    const QString digest = digestOf(archive);
    // The digest may come in upper case with space around it. The plug-in must still receive the
    // plain lower-case form, which is checked further down.
    const QList<Case> cases = {
        {"announced size", false, digest},
        {"chunked", true, digest},
        {"upper case with spaces", false, QStringLiteral("  ") + digest.toUpper() + QStringLiteral(" \n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serveArchive(c.chunked);
        plugIn.calls.clear();
        seen.clear();
        MacUpdateCheckService &updates = service();
        updates.startInAppUpdate(manifest(QStringLiteral("0.2.0"), c.sha256));
        // This text follows the plug-in's answer, so by then the whole path from download to
        // hand-over is done.
        ASSERT_TRUE(
            waitFor([&] { return updates.state().text == QStringLiteral("更新已就绪，正在自动重启Tandrel…"); }));

        QList<Phase> phases;
        // Progress repeats a phase many times, so runs of the same phase are folded: downloading,
        // downloading, verifying becomes downloading, verifying.
        for (const State &state : seen)
            if (phases.isEmpty() || phases.constLast() != state.phase)
                phases.append(state.phase);
        EXPECT_EQ(phases, (QList<Phase> {Phase::downloading, Phase::verifying, Phase::installing}));
        QList<State> downloads;
        std::copy_if(seen.cbegin(), seen.cend(), std::back_inserter(downloads),
            [](const State &s) { return s.phase == Phase::downloading; });
        // The first and last download states are checked on their own, so there must be two of
        // them.
        ASSERT_GE(downloads.size(), 2);
        // The start is announced at once with all counters at 0, before the size is known.
        EXPECT_EQ(downloads.first(), (State {Phase::downloading, updates.state().manifest, 0.0, 0, 0, {}}));
        // Without an announced size the total stays unknown until the transfer ends.
        for (const State &s : downloads.mid(1, downloads.size() - 2)) {
            EXPECT_EQ(s.totalBytes, c.chunked ? -1 : archive.size());
            if (c.chunked) {
                EXPECT_EQ(s.progress, 0.0);
            }
        }
        EXPECT_EQ(downloads.constLast().receivedBytes, archive.size());
        if (!c.chunked) {
            EXPECT_EQ(downloads.constLast().progress, 1.0);
        }
        // The last state is the restart text waited for above, so the one before it is what was
        // shown while the plug-in worked.
        EXPECT_EQ(seen.at(seen.size() - 2).text, QStringLiteral("正在解压新版应用并准备自动重启…"));

        ASSERT_EQ(plugIn.calls.size(), 1);
        const RecordingPlugIn::Call &call = plugIn.calls.first();
        EXPECT_TRUE(call.archiveExisted);
        EXPECT_EQ(call.bundleID, QStringLiteral("app.orvanta"));
        EXPECT_EQ(call.sha256, digest);
        const QString stored = call.archive.toLocalFile();
        EXPECT_EQ(QFileInfo(stored).absolutePath(), updatesFolder());
        // The name is "update-" and an upper-case UUID, so a new download does not write over an
        // earlier archive.
        EXPECT_TRUE(QFileInfo(stored).fileName().contains(QRegularExpression(
            QStringLiteral("^update-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.zip$"))));
        // Only the owner may read or replace the archive between its check and its installation,
        // and only the owner may enter the folder.
        EXPECT_EQ(modeOf(stored), mode_t(0600));
        EXPECT_EQ(modeOf(updatesFolder()), mode_t(0700));
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), archive);
    }
}

TEST_F(UpdateService, AnArchiveThatFailsItsCheckIsDeletedAndNeverInstalled)
{
    serveArchive();
    const QString mismatch = QStringLiteral("安装包完整性校验失败（SHA-256 不匹配），已终止更新以保护系统安全。");
    // A missing or blank digest fails just like a wrong one; it does not mean that the check is
    // skipped. The last case has 63 of the 64 characters, so a matching beginning is not enough.
    const QList<std::pair<const char *, std::optional<QString>>> cases = {
        {"another digest", digestOf("other")},
        {"no digest", std::nullopt},
        {"blank digest", QStringLiteral("  ")},
        {"not a digest", QStringLiteral("xyz")},
        {"a digest cut short", digestOf(archive).left(63)},
    };
    for (const auto &[name, sha256] : cases) {
        SCOPED_TRACE(name);
        MacUpdateCheckService &updates = service();
        MacReleaseManifest m = manifest();
        // Set after the call, because manifest() would replace a null argument with the right
        // digest.
        m.sha256 = sha256;
        updates.startInAppUpdate(m);
        ASSERT_TRUE(waitFor([&] { return updates.state().phase == Phase::failed; }));
        EXPECT_EQ(updates.state().text, mismatch);
        EXPECT_TRUE(storedArchives().isEmpty());
    }
    // Checked once after the loop, since the same plug-in serves all five services.
    EXPECT_TRUE(plugIn.calls.isEmpty());
}

TEST_F(UpdateService, DownloadFailuresSayWhatWentWrong)
{
    serveArchive();
    LoopbackTlsServer::Route missing;
    // The error answer has a body, which must not be kept as an archive.
    missing.status = 404;
    missing.body = "not here";
    server.setRoute(QStringLiteral("/files/missing.zip"), missing);
    LoopbackTlsServer::Route toTrusted;
    toTrusted.status = 302;
    toTrusted.location = server.url(archivePath).toEncoded();
    server.setRoute(QStringLiteral("/files/moved.zip"), toTrusted);
    LoopbackTlsServer::Route toForeign;
    toForeign.status = 302;
    // The name localhost leads to the same machine, but it is not the configured 127.0.0.1. The
    // redirect must therefore be refused by its host name, and a request that was made all the
    // same would show in the server's count.
    QUrl foreign = server.url(QStringLiteral("/files/foreign.zip"));
    foreign.setHost(QStringLiteral("localhost"));
    toForeign.location = foreign.toEncoded();
    server.setRoute(QStringLiteral("/files/away.zip"), toForeign);
    server.setRoute(QStringLiteral("/files/foreign.zip"), LoopbackTlsServer::Route {200, 10, {}, false, {}, false});

    MacUpdateCheckService &updates = service();
    // All three runs use one service, so a failed download must leave it able to start again. The
    // redirect that succeeds has to come last, because the service stays busy after it.
    const auto run = [&](const QString &path) {
        MacReleaseManifest m = manifest();
        m.downloadURL = server.url(path).toString();
        seen.clear();
        updates.startInAppUpdate(m);
        EXPECT_TRUE(waitForRest());
    };

    run(QStringLiteral("/files/missing.zip"));
    EXPECT_EQ(updates.state().text, QStringLiteral("下载更新包失败：下载服务器返回 HTTP 404"));
    // One failed download is announced once, not again when the transfer is closed.
    EXPECT_EQ(std::count_if(seen.cbegin(), seen.cend(), [](const State &s) { return s.phase == Phase::failed; }), 1);
    EXPECT_TRUE(storedArchives().isEmpty());

    run(QStringLiteral("/files/away.zip"));
    EXPECT_EQ(updates.state().phase, Phase::failed);
    EXPECT_TRUE(updates.state().text.startsWith(QStringLiteral("下载更新包失败：")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/files/foreign.zip")), 0);
    EXPECT_TRUE(storedArchives().isEmpty());

    run(QStringLiteral("/files/moved.zip"));
    EXPECT_EQ(updates.state().text, QStringLiteral("更新已就绪，正在自动重启Tandrel…"));
    EXPECT_EQ(plugIn.calls.size(), 1);

    updates.startInAppUpdate(manifest());
    EXPECT_EQ(updates.state().phase, Phase::installing) << "busy until the plug-in quits the application";

    MacReleaseManifest untrusted = manifest();
    untrusted.downloadURL = QStringLiteral("http://127.0.0.1/update.zip");
    // The earlier service is still installing and would ignore the call. From here on `updates`
    // refers to a destroyed object.
    MacUpdateCheckService &fresh = service();
    fresh.startInAppUpdate(untrusted);
    // Read without waiting: the address is refused inside the call, before any request.
    EXPECT_EQ(fresh.state().text, QStringLiteral("更新包下载地址未通过安全校验，已停止更新。"));
}

TEST_F(UpdateService, ThePlugInsAnswerIsShown)
{
    serveArchive();
    struct Case
    {
        const char *name;
        bool loaded;
        std::optional<HalvicorAPI::UpdateFailure> failure;
        QString text;
        bool archiveKept;
    };
    // The detail replaces the %@ of the message once. Its own %@ and markup are then shown as they
    // are, not filled in or interpreted again. A failure without any text gets a general message.
    const QList<Case> cases = {
        {"no plug-in", false, std::nullopt, QStringLiteral("系统桌面桥接未加载，无法执行应用内更新。"), true},
        {"a failure with a detail", true,
            HalvicorAPI::UpdateFailure {QStringLiteral("无法启动自动更新进程：%@"), QStringLiteral("%@ <b>x</b>")},
            QStringLiteral("无法启动自动更新进程：%@ <b>x</b>"), true},
        {"a failure without a text", true, HalvicorAPI::UpdateFailure {},
            QStringLiteral("自动安装更新失败，请稍后重试。"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The archive of the case before stays on disk, so it is removed to make the count of 1
        // below belong to this case.
        QDir(updatesFolder()).removeRecursively();
        withPlugIn = c.loaded;
        plugIn.success = false;
        plugIn.failure = c.failure;
        MacUpdateCheckService &updates = service();
        updates.startInAppUpdate(manifest());
        ASSERT_TRUE(waitFor([&] { return updates.state().phase == Phase::failed; }));
        EXPECT_EQ(updates.state().text, c.text);
        // The archive passed its check, so a failed installation leaves it in place, unlike a
        // failed digest.
        EXPECT_EQ(storedArchives().size(), 1);
    }
}

TEST_F(UpdateService, ACancelledDownloadLeavesNothingAndAQuickRestartCompletes)
{
    MacUpdateCheckService &updates = service();
    // With no download running, cancelling changes nothing.
    updates.cancelUpdateDownload();
    EXPECT_EQ(updates.state(), State {});

    // The first answer stops halfway; the second is whole.
    LoopbackTlsServer::Route half;
    half.body = archive;
    // 150,000 of the 300,000 bytes arrive, then the answer hangs, so the download is surely still
    // open when it is cancelled.
    half.stallAfter = archive.size() / 2;
    LoopbackTlsServer::Route whole;
    whole.body = archive;
    server.scriptRoute(archivePath, {half, whole});
    server.setRoute(archivePath, whole);

    updates.startInAppUpdate(manifest());
    // Bytes must have arrived first; otherwise the cancel might come before there is a file to
    // delete.
    ASSERT_TRUE(waitFor([&] { return updates.state().receivedBytes > 0; }));
    EXPECT_EQ(storedArchives().size(), 1);
    updates.cancelUpdateDownload();
    // Checked right after the call: the release is on offer again, the counters are back at 0 and
    // the partial file is gone without another turn of the event loop.
    EXPECT_EQ(updates.state(), (State {Phase::available, manifest(), 0, 0, 0, {}}));
    EXPECT_TRUE(storedArchives().isEmpty());

    // Started before the event loop has run again, so whatever the cancelled transfer still
    // delivers must not disturb the new one.
    updates.startInAppUpdate(manifest());
    ASSERT_TRUE(waitForRest());
    EXPECT_EQ(updates.state().text, QStringLiteral("更新已就绪，正在自动重启Tandrel…"));
    // One request for each start, and just the second led to a hand-over.
    EXPECT_EQ(server.requestCount(archivePath), 2);
    ASSERT_EQ(plugIn.calls.size(), 1);
    EXPECT_EQ(storedArchives().size(), 1);
}

TEST_F(UpdateService, ADownloadThatStopsSendingEnds)
{
    LoopbackTlsServer::Route stalled;
    stalled.body = archive;
    stalled.stallAfter = 1000;
    server.setRoute(archivePath, stalled);
    // The limit drops from 30,000 to 200 milliseconds so that the silence after 1000 bytes ends
    // the download quickly.
    MacUpdateCheckService &updates = service(true, 200);
    updates.startInAppUpdate(manifest());
    ASSERT_TRUE(waitFor([&] { return updates.state().phase == Phase::failed; }));
    EXPECT_TRUE(updates.state().text.startsWith(QStringLiteral("下载更新包失败：")))
        << updates.state().text.toStdString();
    EXPECT_TRUE(storedArchives().isEmpty());
    // The release is still remembered after the failure, so the update can be tried again without
    // a new check.
    EXPECT_EQ(updates.lastAvailableManifest(), std::optional<MacReleaseManifest>(manifest()));
}

TEST(UpdateManifestAddress, IsMadeOnlyFromAConfiguredHost)
{
    const QList<std::pair<QString, QString>> cases = {
        {QString(), QString()},
        {QStringLiteral("download.example"), QStringLiteral("https://download.example/mac/latest.json")},
        {QStringLiteral("127.0.0.1:4433"), QStringLiteral("https://127.0.0.1:4433/mac/latest.json")},
        {QStringLiteral("evil.example/other"), QString()},
        {QStringLiteral("user@evil.example"), QString()},
        {QStringLiteral("evil.example?x=1"), QString()},
    };
    for (const auto &[host, url] : cases) {
        // An empty host stands for a key that is not set, not for a stored empty text.
        if (host.isEmpty())
            Settings::standard().remove(AppSite::updateManifestHostKey);
        else
            Settings::standard().setValue(AppSite::updateManifestHostKey, host);
        EXPECT_EQ(AppSite::macUpdateManifestURL().toString(), url) << host.toStdString();
    }
    // This test has no fixture to clean up after it, so the key is removed here.
    Settings::standard().remove(AppSite::updateManifestHostKey);
}
