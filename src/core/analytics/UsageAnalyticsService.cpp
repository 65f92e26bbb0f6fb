/*
 * Queues usage events in memory and in a JSON file and uploads them in batches once the user has
 * agreed. record() stamps an event with identifiers kept in the settings, saves the queue and
 * starts a timer; the timer calls flush(), and sendNext() then posts batch after batch until the
 * queue is empty or a post fails. A generation number, raised at each change of consent, marks
 * timers and replies from before the change as stale. m_scheduled and m_sendingGeneration keep a
 * second timer or upload from starting beside the first.
 */
#include "core/analytics/UsageAnalyticsService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include "core/config/BuildInfo.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "platform/net/HttpsPostSession.h"
#include "platform/settings/Settings.h"

namespace {

// The queue's upper limit, after which the oldest events go. A full queue takes eight batches of
// 25 to send.
constexpr int maxQueued = 200;
constexpr int batchSize = 25;

// The closed list of codes an event may carry. The match is exact, so "en-US" is sent as "und",
// not as "en".
const QStringList &languages()
{
    static const QStringList codes = {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en"),
        QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"),
        QStringLiteral("pt-BR"), QStringLiteral("it"), QStringLiteral("ru"), QStringLiteral("id"), QStringLiteral("vi"),
        QStringLiteral("tr"), QStringLiteral("und")};
    return codes;
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

bool isUUID(const QString &text)
{
    return !QUuid::fromString(text).isNull();
}

// Goes through rawValue() so that the names are spelled in one place; a new kind must be added to
// this list too, or saved events of that kind make the queue file invalid.
std::optional<UsageAnalyticsKind> kindOf(const QString &raw)
{
    for (const UsageAnalyticsKind kind : {UsageAnalyticsKind::appForeground, UsageAnalyticsKind::toolOpen,
             UsageAnalyticsKind::toolSuccess, UsageAnalyticsKind::toolError})
        if (UsageAnalyticsService::rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

// Serves both the queue file and the upload body, so a key renamed here must be renamed in
// fromJson() as well.
QJsonObject toJson(const UsageAnalyticsEvent &event)
{
    QJsonObject object {
        {QStringLiteral("id"), event.id},
        {QStringLiteral("day"), event.day},
        {QStringLiteral("daily_id"), event.dailyID},
        {QStringLiteral("platform"), event.platform},
        {QStringLiteral("app_version"), event.appVersion},
        {QStringLiteral("build"), event.build},
        {QStringLiteral("kind"), event.kind},
        {QStringLiteral("install_id"), event.installID},
        {QStringLiteral("cohort_day"), event.cohortDay},
        {QStringLiteral("app_language"), event.appLanguage},
        {QStringLiteral("system_region"), event.systemRegion},
        {QStringLiteral("distribution"), event.distribution},
    };
    if (event.toolID)
        object.insert(QStringLiteral("tool_id"), *event.toolID);
    return object;
}

// Every key but tool_id is required, and the kind must be one of the four.
std::optional<UsageAnalyticsEvent> fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Goes false at the first missing or non-string field and stays so; the event is still filled,
    // with empty texts, and rejected at the end.
    bool complete = true;
    const auto text = [&](const char *key) {
        const QJsonValue field = object.value(QLatin1String(key));
        complete = complete && field.isString();
        return field.toString();
    };
    // Filled by position, in the order of the struct's fields; std::nullopt holds the place of
    // toolID, which is read below.
    UsageAnalyticsEvent event {text("id"), text("day"), text("daily_id"), text("platform"), text("app_version"),
        text("build"), text("kind"), std::nullopt, text("install_id"), text("cohort_day"), text("app_language"),
        text("system_region"), text("distribution")};
    if (object.contains(QStringLiteral("tool_id"))) {
        const QJsonValue tool = object.value(QStringLiteral("tool_id"));
        // An explicit null counts as no tool; a number or an object rejects the event.
        if (!tool.isString() && !tool.isNull())
            return std::nullopt;
        if (tool.isString())
            event.toolID = tool.toString();
    }
    if (!complete || !kindOf(event.kind))
        return std::nullopt;
    return event;
}

} // namespace

UsageAnalyticsService::UsageAnalyticsService(Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_config(std::move(configuration))
{
    HttpsPostSession::Options options;
    options.extraCaCertificates = m_config.extraCaCertificates;
    m_session = new HttpsPostSession(options, this);

    Settings &settings = Settings::standard();
    for (const char *old : {"enabled.v1", "queue.v1", "day.v1", "daily-id.v1"})
        settings.remove(QStringLiteral("usage.analytics.production.") + QLatin1String(old));

    m_enabled = settings.boolean(key(QStringLiteral("enabled.v2")));
    // The presence of the key tells whether the user has answered, so a stored refusal does not
    // bring the question back.
    m_needsConsentChoice = !settings.contains(key(QStringLiteral("enabled.v2")));

    bool restored = false;
    QFile file(m_config.queuePath);
    if (m_enabled && file.open(QIODevice::ReadOnly)) {
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        file.close();
        QList<UsageAnalyticsEvent> decoded;
        // All or nothing: if the fourth of ten entries is bad, the three already decoded are
        // dropped with the rest.
        bool valid = document.isArray();
        for (const QJsonValue &value : document.array()) {
            const std::optional<UsageAnalyticsEvent> event = valid ? fromJson(value) : std::nullopt;
            valid = valid && event.has_value();
            if (valid)
                decoded.append(*event);
        }
        if (valid) {
            restored = true;
            for (const UsageAnalyticsEvent &event : std::as_const(decoded)) {
                const bool foregroundEvent = event.kind == rawValue(UsageAnalyticsKind::appForeground);
                // The same rule as in record(), applied again because the allowed tools may have
                // changed since the file was saved.
                const bool fits
                    = foregroundEvent ? !event.toolID : (event.toolID && m_config.allowedTools.contains(*event.toolID));
                if (event.platform == m_config.platform && fits)
                    m_queue.append(event);
            }
            // Drops events that aged while the program was not running, and rewrites the file to
            // match the queue.
            prune();
        }
    }
    // Also reached when there is no file yet. With consent the stored identifiers stay and just
    // the file goes; without it the identifiers are removed too.
    if (!restored) {
        if (m_enabled)
            QFile::remove(m_config.queuePath);
        else
            clearPendingData();
    }
}

UsageAnalyticsService::~UsageAnalyticsService() = default;

UsageAnalyticsService &UsageAnalyticsService::shared()
{
    // Built at the first call and owned by the application object, which deletes it; the pointer
    // must not be used after that.
    static UsageAnalyticsService *instance = [] {
        Configuration config;
        config.endpoint = QUrl(Settings::standard().string(QStringLiteral("usage.analytics.endpoint")));
        config.appVersion = BuildInfo::bundleVersion();
        config.build = BuildInfo::bundleBuild();
        for (const ToolDefinition &tool : ToolDefinition::macRelease())
            config.allowedTools.insert(tool.id);
        // Called for each recorded event, so a change of language shows from the next event on.
        config.context = [] {
            return UsageAnalyticsContext {AppLocalization::currentLanguageCode(),
                QLocale::territoryToCode(QLocale::system().territory()), QStringLiteral("direct")};
        };
        config.queuePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                               .filePath(QStringLiteral("usage.analytics.production.queue.v2.json"));
        return new UsageAnalyticsService(std::move(config), QCoreApplication::instance());
    }();
    return *instance;
}

QString UsageAnalyticsService::rawValue(UsageAnalyticsKind kind)
{
    switch (kind) {
    case UsageAnalyticsKind::appForeground:
        return QStringLiteral("app_foreground");
    case UsageAnalyticsKind::toolOpen:
        return QStringLiteral("tool_open");
    case UsageAnalyticsKind::toolSuccess:
        return QStringLiteral("tool_success");
    case UsageAnalyticsKind::toolError:
        return QStringLiteral("tool_error");
    }
    return {};
}

QString UsageAnalyticsService::day(const QDateTime &date)
{
    // The C locale gives plain digits, and year-first order lets days be compared as strings,
    // which record() and prune() rely on.
    return QLocale::c().toString(date.toUTC().date(), QStringLiteral("yyyy-MM-dd"));
}

QString UsageAnalyticsService::normalisedRegion(const QString &region)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[A-Z]{2}|[0-9]{3})$"));
    // Upper-cased before the match: "de" becomes "DE", "419" stays, and an empty or longer code
    // becomes "ZZ".
    const QString upper = region.toUpper();
    return pattern.match(upper).hasMatch() ? upper : QStringLiteral("ZZ");
}

QString UsageAnalyticsService::normalisedLanguage(const QString &language)
{
    return languages().contains(language) ? language : QStringLiteral("und");
}

QByteArray UsageAnalyticsService::batchBody(const QString &environment, const QList<UsageAnalyticsEvent> &events)
{
    QJsonArray array;
    for (const UsageAnalyticsEvent &event : events)
        array.append(toJson(event));
    // QJsonObject keeps its keys sorted.
    const QJsonObject batch {
        {QStringLiteral("schema"), 2}, {QStringLiteral("environment"), environment}, {QStringLiteral("events"), array}};
    return QJsonDocument(batch).toJson(QJsonDocument::Compact);
}

QString UsageAnalyticsService::key(const QString &suffix) const
{
    // For the environment "production", the suffix "enabled.v2" gives the same text as
    // enabledSettingKey; the two must stay in step.
    return QStringLiteral("usage.analytics.") + m_config.environment + QLatin1Char('.') + suffix;
}

void UsageAnalyticsService::setEnabled(bool enabled)
{
    // Stored before the early return below: a first answer of "no" leaves m_enabled unchanged but
    // must still be remembered.
    Settings::standard().setValue(key(QStringLiteral("enabled.v2")), enabled);
    if (m_needsConsentChoice) {
        m_needsConsentChoice = false;
        Q_EMIT needsConsentChoiceChanged(false);
    }
    if (m_enabled == enabled)
        return;
    // Raised before the uploads are cancelled, so a timer or reply from before the change no
    // longer matches.
    ++m_generation;
    cancelUploads();
    // Set before record(), which ignores events while disabled.
    m_enabled = enabled;
    Q_EMIT enabledChanged(enabled);
    if (enabled) {
        foreground = true;
        record(UsageAnalyticsKind::appForeground);
    } else {
        clearPendingData();
    }
}

// A disowned upload is cut at once, so nothing more reaches the server after the change.
void UsageAnalyticsService::cancelUploads()
{
    // Deleting the timer also clears the QPointer, so scheduleFlush() can start a new one.
    delete m_scheduled.data();
    m_sendingGeneration.reset();
    m_session->cancelAll();
}

void UsageAnalyticsService::clearPendingData()
{
    m_queue.clear();
    QFile::remove(m_config.queuePath);
    Settings &settings = Settings::standard();
    // Without these, agreeing again later starts a new install identifier and cohort day. The
    // answer itself, "enabled.v2", is kept.
    for (const char *suffix : {"day.v2", "daily-id.v2", "install-id.v2", "cohort-day.v2"})
        settings.remove(key(QLatin1String(suffix)));
}

void UsageAnalyticsService::record(UsageAnalyticsKind kind, const std::optional<QString> &toolID)
{
    if (!m_enabled)
        return;
    // A foreground event must come without a tool, the other kinds with an allowed one; anything
    // else is dropped silently.
    if (kind == UsageAnalyticsKind::appForeground ? toolID.has_value()
                                                  : (!toolID || !m_config.allowedTools.contains(*toolID)))
        return;
    prune();
    const QString today = day(m_config.clock->currentDateTime());
    Settings &settings = Settings::standard();

    QString dailyID = settings.string(key(QStringLiteral("daily-id.v2")));
    // One identifier serves a whole UTC day; a new day or an unreadable stored value replaces it.
    if (settings.string(key(QStringLiteral("day.v2"))) != today || !isUUID(dailyID)) {
        dailyID = newUUID();
        settings.setValue(key(QStringLiteral("day.v2")), today);
        settings.setValue(key(QStringLiteral("daily-id.v2")), dailyID);
    }
    QString installID = settings.string(key(QStringLiteral("install-id.v2")));
    QString cohortDay = settings.string(key(QStringLiteral("cohort-day.v2")));
    // The identifier and its cohort day are replaced as a pair. A cohort day after today, say the
    // 10th read on the 9th, means the clock went back, and it also starts a new pair.
    if (!isUUID(installID) || cohortDay.isEmpty() || today < cohortDay) {
        installID = newUUID();
        cohortDay = today;
        settings.setValue(key(QStringLiteral("install-id.v2")), installID);
        settings.setValue(key(QStringLiteral("cohort-day.v2")), cohortDay);
    }

    // With no context function the fields are empty and normalise to "und", "ZZ" and "unknown".
    const UsageAnalyticsContext context = m_config.context ? m_config.context() : UsageAnalyticsContext {};
    static const QStringList channels = {QStringLiteral("app_store"), QStringLiteral("direct"),
        QStringLiteral("development"), QStringLiteral("unknown")};
    const bool toolEvent = kind != UsageAnalyticsKind::appForeground;
    m_queue.append(UsageAnalyticsEvent {newUUID(), today, dailyID, m_config.platform, m_config.appVersion,
        m_config.build, rawValue(kind), toolEvent ? toolID : std::nullopt, installID, cohortDay,
        normalisedLanguage(context.appLanguage), normalisedRegion(context.systemRegion),
        channels.contains(context.distribution) ? context.distribution : QStringLiteral("unknown")});
    // The newest events are kept: at 201, the first one goes.
    if (m_queue.size() > maxQueued)
        m_queue.erase(m_queue.begin(), m_queue.end() - maxQueued);
    persist();
    // Does nothing while a timer or its upload is pending, so a burst of events shares one upload.
    scheduleFlush(false);
}

void UsageAnalyticsService::prune()
{
    const QDateTime now = m_config.clock->currentDateTime();
    const QString today = day(now);
    // Six days back plus today makes seven days; UTC days have no clock changes, so the
    // subtraction lands exactly six dates earlier.
    const QString oldest = day(now.addSecs(-6 * 86400));
    // Days after today are dropped too, which happens when the clock has been set back.
    m_queue.removeIf([&](const UsageAnalyticsEvent &event) { return event.day < oldest || event.day > today; });
    if (m_queue.size() > maxQueued)
        m_queue.erase(m_queue.begin(), m_queue.end() - maxQueued);
    persist();
}

void UsageAnalyticsService::persist()
{
    if (m_queue.isEmpty()) {
        QFile::remove(m_config.queuePath);
        return;
    }
    QJsonArray array;
    for (const UsageAnalyticsEvent &event : std::as_const(m_queue))
        array.append(toJson(event));
    QDir().mkpath(QFileInfo(m_config.queuePath).absolutePath());
    // QSaveFile replaces the old file at commit(), so a failed write leaves the previous queue in
    // place.
    QSaveFile file(m_config.queuePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Set before the content is written, so the events are not readable by other users meanwhile.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    file.commit();
}

void UsageAnalyticsService::scheduleFlush(bool immediately)
{
    // m_scheduled stays set until the upload ends, so an immediate request neither shortens a
    // pending delay nor starts a second timer.
    if (!m_enabled || m_queue.isEmpty() || m_scheduled)
        return;
    const qint64 generation = m_generation;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    m_scheduled = timer;
    connect(timer, &QTimer::timeout, this, [this, timer, generation] {
        if (generation != m_generation)
            return;
        // flush() may return without sending, for example with no https endpoint. The timer is
        // then released here, since no endFlush() will do it and later calls to scheduleFlush()
        // would be refused.
        flush();
        // The task lasts until its upload ends.
        if (!m_sendingGeneration && m_scheduled == timer) {
            m_scheduled = nullptr;
            timer->deleteLater();
        }
    });
    timer->start(immediately ? 0 : m_config.flushDelayMs);
}

void UsageAnalyticsService::flush()
{
    if (!m_enabled || !HttpsPostSession::isHttps(m_config.endpoint) || m_sendingGeneration)
        return;
    // Set before sendNext(), which on an empty queue goes straight to endFlush() to clear it.
    m_sendingGeneration = m_generation;
    prune();
    sendNext(m_generation);
}

void UsageAnalyticsService::sendNext(qint64 generation)
{
    if (!m_enabled || generation != m_generation || m_queue.isEmpty()) {
        endFlush(generation);
        return;
    }
    // Oldest first: 60 queued events go as 25, 25 and 10. Events recorded meanwhile join the end
    // and go in the same run.
    const QList<UsageAnalyticsEvent> batch = m_queue.mid(0, batchSize);
    // Remembered by identifier, not by count: record() can prune or trim the front of the queue
    // while the post is under way, and removing the first 25 could then take unsent events.
    QSet<QString> sent;
    for (const UsageAnalyticsEvent &event : batch)
        sent.insert(event.id);
    const QString language = batch.constFirst().appLanguage;
    const HttpsPostSession::Headers headers = {
        {"Content-Type", "application/json"},
        {"User-Agent", "Pexilon-Usage/2"},
        {"Accept-Language", language.toLatin1()},
    };
    m_session->post(m_config.endpoint, batchBody(m_config.environment, batch), headers,
        [this, generation, sent](const HttpsPostSession::Response &response) {
            // No endFlush() for a stale reply: cancelUploads() has already cleared the state, and
            // a newer upload may own it now.
            if (!m_enabled || generation != m_generation)
                return;
            // The batch stays in the queue and its file, and goes out again with a later flush; no
            // retry is started here.
            if (!response.answered || response.status < 200 || response.status > 299) {
                endFlush(generation);
                return;
            }
            // Removed and saved before the next batch, so a restart does not send the accepted
            // events again.
            m_queue.removeIf([&](const UsageAnalyticsEvent &event) { return sent.contains(event.id); });
            persist();
            sendNext(generation);
        });
}

void UsageAnalyticsService::endFlush(qint64 generation)
{
    // A call from an older generation must not clear the mark of a newer upload.
    if (m_sendingGeneration == generation)
        m_sendingGeneration.reset();
    if (generation == m_generation && m_scheduled) {
        // Deleted later, not at once, because this can run inside the timer's own timeout.
        m_scheduled->deleteLater();
        m_scheduled = nullptr;
    }
    // Emitted last, so a slot that schedules a new flush finds the state already cleared.
    Q_EMIT flushEnded();
}

#include "moc_UsageAnalyticsService.cpp"
