/*
 * Fetches a release manifest, decides whether it describes something newer than the running build,
 * and takes an update through download, digest check and hand-over to the plug-in. One state value
 * holds the current phase, and `assign` replaces it and tells the observers. A check ends in
 * `manifestArrived`; a download goes from `startInAppUpdate` through `downloadEnded` and
 * `verifyAndInstall` to `install`, each step reached only when the one before succeeded. Late
 * callbacks are recognised by a generation number and the phase. The last offered manifest is kept
 * apart from the state, so a cancelled download can return to it.
 */
#include "core/services/system/MacUpdateCheckService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/config/AppSite.h"
#include "core/config/BuildInfo.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/crypto/Sha256.h"
#include "platform/files/ScratchSpace.h"
#include "platform/net/HttpsGetSession.h"
#include "platform/settings/Settings.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// 1 MiB, or 1,048,576 bytes, given to the session as the limit on the manifest body it keeps.
constexpr qint64 manifestLimitBytes = 1 << 20;
const QString updatesFolderName = QStringLiteral("PexilonUpdates");

QString text(const char *key)
{
    return AppLocalization::string(QLatin1String(key));
}

// A string field: absent or null is nothing when optional; any other type is invalid.
bool readString(const QJsonObject &object, const char *key, bool required, std::optional<QString> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing optional field succeeds and leaves `out` unset. A null in a required field passes
    // this test but is refused by the string test below.
    if (value.isUndefined() || (!required && value.isNull()))
        return !required;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

QByteArray quoted(const QString &value)
{
    // QJsonDocument holds an array or an object, not a bare string, so the value is wrapped in an
    // array and the two brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b". The JSON
    // writer does the escaping.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

std::optional<MacReleaseManifest> MacReleaseManifest::decode(const QByteArray &json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    MacReleaseManifest manifest;
    std::optional<QString> version, downloadURL, releaseNotes;
    if (!readString(object, "version", true, version) || !readString(object, "downloadURL", true, downloadURL)
        || !readString(object, "releaseNotes", true, releaseNotes)
        || !readString(object, "sha256", false, manifest.sha256)
        || !readString(object, "publishedAt", false, manifest.publishedAt))
        return std::nullopt;
    const QJsonValue build = object.value(QLatin1String("build"));
    if (!build.isDouble())
        return std::nullopt;
    // isDouble holds for a JSON number but not for a quoted "42". A build of 12.5 fails the trunc
    // comparison below, and the range test has to come before the cast, since converting a double
    // outside the range of qint64 is undefined.
    const double number = build.toDouble();
    // An integer within the signed 64-bit range, as a whole-number field needs.
    if (std::trunc(number) != number || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    manifest.version = *version;
    manifest.build = qint64(number);
    manifest.downloadURL = *downloadURL;
    manifest.releaseNotes = *releaseNotes;
    return manifest;
}

QByteArray MacReleaseManifest::encode() const
{
    // The text is joined by hand, which fixes the field order; a QJsonObject would sort its keys.
    // The build is written as a whole decimal number, and an unset optional field is left out
    // instead of being written as null, which `decode` reads back as unset.
    QByteArray json = "{\"version\":" + quoted(version) + ",\"build\":" + QByteArray::number(build)
        + ",\"downloadURL\":" + quoted(downloadURL);
    if (sha256)
        json += ",\"sha256\":" + quoted(*sha256);
    json += ",\"releaseNotes\":" + quoted(releaseNotes);
    if (publishedAt)
        json += ",\"publishedAt\":" + quoted(*publishedAt);
    return json + '}';
}

std::optional<QUrl> MacReleaseManifest::trustedDownloadURL() const
{
    // Strict parsing makes a malformed address invalid instead of repairing it, so the address
    // that is tested is the one the manifest holds.
    const QUrl url(downloadURL, QUrl::StrictMode);
    if (!url.isValid() || !AppSite::isTrustedMacDownloadURL(url))
        return std::nullopt;
    return url;
}

bool MacUpdateCheckService::State::isBusy() const
{
    // While one of these phases lasts, a new check or download returns at once. An offered, failed
    // or up-to-date state does not block either of them.
    return phase == Phase::downloading || phase == Phase::verifying || phase == Phase::installing
        || phase == Phase::checking;
}

MacUpdateCheckService &MacUpdateCheckService::shared()
{
    static MacUpdateCheckService *instance = new MacUpdateCheckService(QCoreApplication::instance());
    return *instance;
}

MacUpdateCheckService::Configuration MacUpdateCheckService::defaultConfiguration()
{
    Configuration config;
    // The address is stored as a function and asked for at each check, not fixed when the service
    // is built.
    config.manifestURL = &AppSite::macUpdateManifestURL;
    config.currentVersion = BuildInfo::bundleVersion();
    config.currentBuild = BuildInfo::bundleBuild();
    return config;
}

MacUpdateCheckService::MacUpdateCheckService(QObject *parent)
    : MacUpdateCheckService(defaultConfiguration(), parent)
{ }

MacUpdateCheckService::MacUpdateCheckService(Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_config(std::move(configuration))
{
    makeSession();
}

void MacUpdateCheckService::setExtraCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_config.extraCaCertificates = certificates;
    // The session got its options when it was made, so new certificates need a new session. A
    // download builds its own session from `m_config` and picks them up when it starts.
    delete m_session;
    makeSession();
}

void MacUpdateCheckService::makeSession()
{
    HttpsGetSession::Options options;
    // The stall limit and the limit for the whole request are the same here; downloads use two
    // separate settings. A redirect is judged by the same test as the download address in the
    // manifest.
    options.transferTimeoutMs = m_config.manifestTimeoutMs;
    options.requestLimitMs = m_config.manifestTimeoutMs;
    options.extraCaCertificates = m_config.extraCaCertificates;
    options.redirectAllowed = [](const QUrl &target) { return AppSite::isTrustedMacDownloadURL(target); };
    m_session = new HttpsGetSession(options, this);
}

MacUpdateCheckService::~MacUpdateCheckService()
{
    // A download cut short leaves no partial archive behind.
    if (m_downloadFile) {
        m_downloadFile->close();
        m_downloadFile->remove();
    }
}

void MacUpdateCheckService::setState(const State &state)
{
    // An offer set from outside is remembered too, so that `cancelUpdateDownload` can go back to
    // it.
    if (state.phase == Phase::available)
        m_lastAvailable = state.manifest;
    assign(state);
}

void MacUpdateCheckService::assign(State state)
{
    // Setting an equal state is silent. Code that must signal regardless emits `stateChanged`
    // itself, as `manifestArrived` does for a repeated offer.
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QString MacUpdateCheckService::currentVersionString() const
{
    return BuildInfo::versionString(m_config.currentVersion);
}

qint64 MacUpdateCheckService::currentBuildNumber() const
{
    return BuildInfo::buildNumber(m_config.currentBuild);
}

bool MacUpdateCheckService::isDue(double last, double now)
{
    // A check time ahead of the clock (the clock was set back) counts as due, not as recent.
    return last == 0.0 || last > now || now - last >= checkInterval;
}

void MacUpdateCheckService::checkForUpdatesIfDue()
{
    // Times are seconds since the epoch, and a missing setting reads as 0.0, which `isDue` takes
    // as never checked. A stored time of 5000 with the clock at 4000 is also due.
    const double last = Settings::standard().value(lastCheckKey, 0.0).toDouble();
    const double now = double(m_config.clock->currentDateTime().toMSecsSinceEpoch()) / 1000.0;
    if (isDue(last, now))
        checkForUpdates(false);
}

void MacUpdateCheckService::checkForUpdates(bool userInitiated)
{
    if (m_state.isBusy())
        return;
    // Only a check the user asked for shows itself in the state; a background check leaves the
    // state alone while it waits.
    if (userInitiated)
        assign(State {Phase::checking, {}, 0.0, 0, 0, {}});
    const QUrl url = m_config.manifestURL ? m_config.manifestURL() : QUrl();
    if (url.isEmpty()) {
        // No manifest server is configured: nothing goes out, and a check the user asked for
        // says so.
        QMetaObject::invokeMethod(
            this,
            [this, userInitiated] {
                // The queued call runs after `checkForUpdates` has returned, so `checkFinished`
                // does not arrive inside the caller's own call. The state may have changed in
                // between, hence the phase test.
                if (userInitiated ? m_state.phase == Phase::checking : !m_state.isBusy())
                    failCheck(userInitiated, "update.check.no-address");
                Q_EMIT checkFinished();
            },
            Qt::QueuedConnection);
        return;
    }
    HttpsGetSession::Receiver receiver;
    receiver.keepBodyLimit = manifestLimitBytes;
    m_session->get(url, receiver, [this, userInitiated](const HttpsGetSession::Response &response) {
        manifestArrived(userInitiated, response.status, response.answered, response.body);
    });
}

void MacUpdateCheckService::failCheck(bool userInitiated, const char *key)
{
    // A failed background check changes nothing that observers can see; they only get
    // `checkFinished`.
    if (userInitiated)
        assign(State {Phase::failed, {}, 0.0, 0, 0, text(key)});
}

void MacUpdateCheckService::manifestArrived(bool userInitiated, int status, bool answered, const QByteArray &body)
{
    // Something else took over meanwhile (a download started, or the check was overtaken).
    if (userInitiated ? m_state.phase != Phase::checking : m_state.isBusy()) {
        Q_EMIT checkFinished();
        return;
    }
    // The tests go from transport to content: an answer, its status, its JSON, then the download
    // address. The first one that fails chooses the message, and `manifest` stays empty for the
    // block below.
    std::optional<MacReleaseManifest> manifest;
    if (!answered)
        failCheck(userInitiated, "update.check.failed");
    else if (!isSuccess(status))
        failCheck(userInitiated, "update.check.unavailable");
    else if (!(manifest = MacReleaseManifest::decode(body)))
        failCheck(userInitiated, "update.check.failed");
    else if (!manifest->trustedDownloadURL()) {
        failCheck(userInitiated, "update.check.url-refused");
        // Decoding succeeded in this branch, so the value has to be cleared by hand or the block
        // below would offer it.
        manifest.reset();
    }
    if (manifest) {
        // The time is stored only after a usable manifest, whether or not it is newer. A failed
        // check therefore leaves the old time in place, and the next one is not put off.
        Settings::standard().setValue(
            lastCheckKey, double(m_config.clock->currentDateTime().toMSecsSinceEpoch()) / 1000.0);
        if (isNewer(manifest->version, manifest->build, currentVersionString(), currentBuildNumber())) {
            m_lastAvailable = manifest;
            // When the same offer is already shown, `assign` would stay silent, so the signal is
            // sent directly and observers hear about the repeated find.
            if (!(m_state == State {Phase::available, *manifest, 0.0, 0, 0, {}}))
                assign(State {Phase::available, *manifest, 0.0, 0, 0, {}});
            else
                Q_EMIT stateChanged();
        } else {
            // An older offer is dropped, so a later cancel cannot bring it back.
            m_lastAvailable.reset();
            if (userInitiated)
                assign(State {Phase::upToDate, {}, 0.0, 0, 0,
                    currentVersionString() + QStringLiteral(" (") + QString::number(currentBuildNumber())
                        + QLatin1Char(')')});
            Q_EMIT stateChanged();
        }
    }
    Q_EMIT checkFinished();
}

QList<qint64> MacUpdateCheckService::parseVersionParts(const QString &version)
{
    QString trimmed = version.trimmed();
    if (trimmed.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        trimmed.remove(0, 1);
    QList<qint64> parts;
    // Each piece counts by its leading digits: "v1.10.0-beta" gives 1, 10, 0, and a piece without
    // any gives 0. Empty pieces are skipped, so "1..2" gives 1, 2.
    for (const QString &piece : trimmed.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        qsizetype run = 0;
        while (run < piece.size() && piece[run].isNumber())
            ++run;
        bool ascii = run > 0;
        // isNumber also accepts digits of other scripts and signs such as a superscript two. One
        // of these in the run makes the whole piece 0.
        for (qsizetype i = 0; i < run; ++i)
            ascii = ascii && piece[i] >= QLatin1Char('0') && piece[i] <= QLatin1Char('9');
        bool ok = false;
        // A run of digits too long for qint64 leaves `ok` false and counts as 0 as well.
        const qint64 value = ascii ? piece.left(run).toLongLong(&ok, 10) : 0;
        parts.append(ok ? value : 0);
    }
    return parts;
}

bool MacUpdateCheckService::isNewer(
    const QString &remoteVersion, qint64 remoteBuild, const QString &currentVersion, qint64 currentBuild)
{
    const QList<qint64> remote = parseVersionParts(remoteVersion);
    const QList<qint64> current = parseVersionParts(currentVersion);
    // The first differing part decides, compared as numbers: 1.10 is newer than 1.9. A missing
    // part counts as 0, so 1.2 equals 1.2.0 and the build number decides; an equal build is not
    // newer.
    for (qsizetype i = 0; i < std::max(remote.size(), current.size()); ++i) {
        const qint64 r = remote.value(i, 0);
        const qint64 c = current.value(i, 0);
        if (r != c)
            return r > c;
    }
    return remoteBuild > currentBuild;
}

std::optional<QString> MacUpdateCheckService::normalizedDigest(const std::optional<QString> &digest)
{
    if (!digest)
        return std::nullopt;
    // A SHA-256 digest is 64 hexadecimal digits. Surrounding spaces and capitals are accepted and
    // evened out, so the later comparison can be a plain one; any other form counts as no digest.
    const QString normalized = digest->trimmed().toLower();
    if (normalized.size() != 64)
        return std::nullopt;
    for (const QChar c : normalized)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return std::nullopt;
    return normalized;
}

QString MacUpdateCheckService::updateFailureText(const HalvicorAPI::UpdateFailure &failure)
{
    // A key with the %@ placeholder is a format that takes the failure's detail; for other keys
    // the detail is not shown.
    if (failure.key.contains(QLatin1String("%@")))
        return AppLocalization::format(failure.key, {failure.detail});
    return AppLocalization::string(failure.key);
}

QString MacUpdateCheckService::updatesFolder() const
{
    // A configured folder is created when missing. An empty result means that no folder could be
    // had, and `startInAppUpdate` stops on it.
    if (!m_config.updatesFolder.isEmpty())
        return QDir().mkpath(m_config.updatesFolder) ? m_config.updatesFolder : QString();
    return ScratchSpace::namedFolder(updatesFolderName).value_or(QString());
}

void MacUpdateCheckService::fail(const QString &message)
{
    assign(State {Phase::failed, {}, 0.0, 0, 0, message});
}

void MacUpdateCheckService::startInAppUpdate(const MacReleaseManifest &manifest)
{
    if (m_state.isBusy())
        return;
    // The manifest comes from the caller and need not have passed through a check, so its address
    // is tested again here.
    const std::optional<QUrl> url = manifest.trustedDownloadURL();
    if (!url) {
        fail(text("update.download.url-refused"));
        return;
    }
    m_lastAvailable = manifest;
    assign(State {Phase::downloading, manifest, 0.0, 0, 0, {}});
    // The new number marks this download. Its callbacks carry a copy and do nothing once the
    // member has moved on.
    const quint64 generation = ++m_downloadGeneration;
    m_downloadReceived = 0;
    m_downloadTotal = 0;

    // The archive waits in the user's private scratch folder, in a file only this user can read.
    const QString folder = updatesFolder();
    auto *file = new QFile(
        QDir(folder).filePath(QStringLiteral("update-") + ScratchSpace::newUUIDString() + QStringLiteral(".zip")),
        this);
    // The folder is tested first, so nothing is opened for an empty one. NewOnly makes the open
    // fail if the file already exists, and the permissions apply from the moment it is created.
    if (folder.isEmpty()
        || !file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // The reason has to be read before the file object is deleted.
        const QString reason = folder.isEmpty() ? text("update.save.no-folder") : file->errorString();
        delete file;
        fail(AppLocalization::format(QStringLiteral("update.save.failed.format"), {reason}));
        return;
    }
    m_downloadFile = file;

    HttpsGetSession::Options options;
    options.transferTimeoutMs = m_config.downloadStallMs;
    options.requestLimitMs = m_config.downloadLimitMs;
    options.extraCaCertificates = m_config.extraCaCertificates;
    options.redirectAllowed = [](const QUrl &target) { return AppSite::isTrustedMacDownloadURL(target); };
    options.waitsForConnectivity = true;
    m_downloadSession = new HttpsGetSession(options, this);

    HttpsGetSession::Receiver receiver;
    // A short write counts as a failure. The sink holds the plain file pointer, so the file object
    // must outlive the transfer.
    receiver.sink = [file](const char *bytes, qint64 count) { return file->write(bytes, count) == count; };
    receiver.progress = [this, generation, manifest](qint64 received, qint64 total) {
        if (generation != m_downloadGeneration || m_state.phase != Phase::downloading)
            return;
        showProgress(manifest, received, total, false);
    };
    m_downloadSession->get(*url, receiver, [this, generation, manifest](const HttpsGetSession::Response &response) {
        downloadEnded(generation, manifest, response.status, response.answered, response.redirectRefused,
            response.sinkFailed, response.errorText);
    });
}

void MacUpdateCheckService::showProgress(const MacReleaseManifest &manifest, qint64 received, qint64 total, bool last)
{
    // The exact figures are kept even when no new state is shown, because `downloadEnded` needs
    // them for the last step.
    m_downloadReceived = received;
    m_downloadTotal = total;
    const double progress = total > 0 ? std::clamp(double(received) / double(total), 0.0, 1.0) : 0.0;
    // One step per thousandth, or per MiB without a known total, keeps the observers' work small.
    const bool step = last || total != m_state.totalBytes || received == total
        || (total > 0 ? std::floor(progress * 1000.0) != std::floor(m_state.progress * 1000.0)
                      : received / (1 << 20) != m_state.receivedBytes / (1 << 20));
    // With 10,000,000 bytes in total, 1,234,567 received is step 123; 1,239,000 is still 123 and
    // is skipped, while 1,241,000 is 124 and is shown. Without a total, 1,500,000 and 2,000,000
    // both fall in MiB 1, and 2,100,000 starts MiB 2.
    if (step)
        assign(State {Phase::downloading, manifest, progress, received, total, {}});
}

void MacUpdateCheckService::downloadEnded(quint64 generation, const MacReleaseManifest &manifest, int status,
    bool answered, bool redirectRefused, bool sinkFailed, const QString &errorText)
{
    if (generation != m_downloadGeneration || !m_downloadFile)
        return;
    // Taking the pointer out of the member first makes a second end, or a later cancel, find no
    // file to work on.
    QFile *file = std::exchange(m_downloadFile, nullptr);
    const QString path = file->fileName();
    // Buffered bytes may fail to reach the disk only at this flush, so a transfer can succeed
    // while the file is incomplete. The error text is taken before the file is closed and deleted.
    const bool written = file->flush() && !sinkFailed;
    const QString writeError = file->errorString();
    file->close();
    delete file;
    cleanupDownloadSession();
    if (answered && isSuccess(status) && written) {
        // The final figures are shown even if they fall within the last step, before the phase
        // changes to verifying.
        showProgress(manifest, m_downloadReceived, m_downloadTotal, true);
        verifyAndInstall(manifest, path);
        return;
    }
    QFile::remove(path);
    // A write error is reported ahead of the HTTP status. A success status can only get here when
    // writing failed, so the next branch deals with refused answers alone, such as a 404.
    if (sinkFailed || (answered && isSuccess(status)))
        fail(AppLocalization::format(QStringLiteral("update.save.failed.format"), {writeError}));
    else if (answered)
        // The first report of a refused answer is the one kept.
        fail(AppLocalization::format(QStringLiteral("update.download.failed.format"),
            {AppLocalization::format(
                QStringLiteral("update.download.http-status.format"), {QString::number(status)})}));
    else if (redirectRefused)
        fail(AppLocalization::format(
            QStringLiteral("update.download.failed.format"), {text("update.download.redirect-refused")}));
    else
        fail(AppLocalization::format(QStringLiteral("update.download.failed.format"),
            {errorText.isEmpty() ? text("update.download.incomplete") : errorText}));
}

void MacUpdateCheckService::cleanupDownloadSession()
{
    if (HttpsGetSession *session = m_downloadSession.data()) {
        // `downloadEnded` runs inside a callback of this very session, so the object is cancelled
        // now but deleted later from the event loop.
        session->cancelAll();
        session->deleteLater();
    }
    m_downloadSession = nullptr;
}

void MacUpdateCheckService::cancelUpdateDownload()
{
    // Once the archive is being checked or handed over, only that step's end leaves it.
    if (m_state.phase == Phase::verifying || m_state.phase == Phase::installing)
        return;
    // Callbacks of the cancelled download carry the old generation and are ignored.
    ++m_downloadGeneration;
    // The session stops before the file goes, since its sink writes through a plain pointer to
    // that file.
    cleanupDownloadSession();
    if (QFile *file = std::exchange(m_downloadFile, nullptr)) {
        file->close();
        file->remove();
        delete file;
    }
    // Returning to the offer lets the user start the same update again; without one the state goes
    // back to its default.
    if (m_lastAvailable)
        assign(State {Phase::available, *m_lastAvailable, 0.0, 0, 0, {}});
    else
        assign(State {});
}

void MacUpdateCheckService::verifyAndInstall(const MacReleaseManifest &manifest, const QString &archive)
{
    assign(State {Phase::verifying, manifest, 0.0, 0, 0, {}});
    // Nothing downloaded runs unchecked: a missing or malformed digest fails like a wrong one.
    const std::optional<QString> expected = normalizedDigest(manifest.sha256);
    if (!expected) {
        QFile::remove(archive);
        fail(text("update.verify.mismatch"));
        return;
    }
    const quint64 generation = m_downloadGeneration;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [archive] {
            // Hashing reads the whole archive, so it runs in the background. A file that cannot be
            // read is thrown as an error and arrives below as an outcome without a value.
            std::optional<QString> digest = sha256Hex(archive);
            if (!digest)
                throw ProcessingError::unreadableFile(archive);
            return *digest;
        },
        [this, generation, manifest, archive, expected](const ProcessingOutcome<QString> &digest) {
            // The answer counts only if the service is still verifying the same download;
            // otherwise it is dropped without touching the state.
            if (generation != m_downloadGeneration || m_state.phase != Phase::verifying)
                return;
            if (!digest.hasValue()) {
                QFile::remove(archive);
                fail(AppLocalization::format(
                    QStringLiteral("update.verify.failed.format"), {text("update.verify.unreadable")}));
                return;
            }
            if (digest.value().toLower() != *expected) {
                QFile::remove(archive);
                fail(text("update.verify.mismatch"));
                return;
            }
            install(manifest, archive, *expected);
        });
}

void MacUpdateCheckService::install(const MacReleaseManifest &manifest, const QString &archive, const QString &digest)
{
    assign(State {Phase::installing, manifest, 0.0, 0, 0, text("update.install.preparing")});
    // The plug-in is asked for at this moment, not when the service is built, and the answer may
    // be null.
    HalvicorAPI *plugIn = m_config.plugIn ? m_config.plugIn() : nullptr;
    if (!plugIn) {
        fail(text("update.install.bridge-missing"));
        return;
    }
    // The plug-in may answer after the service is gone, so the callback holds a guarded pointer
    // instead of `this`.
    QPointer<MacUpdateCheckService> self(this);
    // The plug-in checks the digest again before it unpacks anything.
    plugIn->installUpdateFromDMG(QUrl::fromLocalFile(archive), m_config.bundleID, digest,
        [self, manifest](bool success, std::optional<HalvicorAPI::UpdateFailure> failure) {
            if (!self)
                return;
            // Success stays in the installing phase and changes only the message. The service
            // therefore remains busy and accepts no new check, download or cancel.
            if (success)
                self->assign(State {Phase::installing, manifest, 0.0, 0, 0, text("update.install.ready")});
            else
                self->fail(
                    failure && !failure->key.isEmpty() ? updateFailureText(*failure) : text("update.install.failed"));
        });
}

#include "moc_MacUpdateCheckService.cpp"
