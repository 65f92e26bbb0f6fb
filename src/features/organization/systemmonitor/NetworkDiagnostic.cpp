/*
 * Measures latency and download speed with HTTPS requests made one after another, and turns the
 * outcome into a line of text. perform() creates a Run under the receiver; the Run goes from
 * probeLatency to download to finish, each request started only after the previous one was
 * answered or failed. Options carry the endpoints, the HTTP settings and the clock, so a caller
 * can replace each of them.
 */
#include "features/organization/systemmonitor/NetworkDiagnostic.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"

namespace NetworkDiagnostic {

namespace {

QStringList endpoints(const QString &key, const QStringList &defaults)
{
    // A stored value replaces the defaults as a whole, even when it converts to an empty list. An
    // empty latency list makes the diagnosis end as offline.
    const QVariant value = Settings::standard().value(key);
    if (!value.isValid())
        return defaults;
    return value.toStringList();
}

// One run: its session lives as long as the run, a child of the receiver.
class Run final : public QObject
{
public:
    Run(QObject *receiver, Options options, std::function<void(const NetworkDiagnosticResult &)> done)
        : QObject(receiver)
        , m_options(std::move(options))
        , m_done(std::move(done))
        , m_session(new HttpsGetSession(m_options.http, this))
    { }

    void probeLatency(int index)
    {
        if (index >= m_options.latencyEndpoints.size()) {
            NetworkDiagnosticResult result;
            result.failureReason = AppLocalization::string(QStringLiteral("monitor.diagnosis.offline"));
            finish(result);
            return;
        }
        // Read anew for each endpoint, so time lost on one that failed does not count in the next
        // one's latency.
        const qint64 start = m_options.clock();
        m_session->get(
            QUrl(m_options.latencyEndpoints[index]), [this, index, start](const HttpsGetSession::Response &r) {
                const qint64 end = m_options.clock();
                if (!r.answered || r.status < 200 || r.status > 299) {
                    probeLatency(index + 1);
                    return;
                }
                // Nanoseconds are cut to whole milliseconds, not rounded: 48,900,000 ns gives 48.
                m_result.latencyMs = int((end - start) / 1000000);
                download(0);
            });
    }

    void download(int index)
    {
        // Running out of download endpoints is no failure: the result keeps its latency and has no
        // rate.
        if (index >= m_options.downloadEndpoints.size()) {
            finish(m_result);
            return;
        }
        const qint64 start = m_options.clock();
        m_session->get(
            QUrl(m_options.downloadEndpoints[index]), [this, index, start](const HttpsGetSession::Response &r) {
                const double seconds = double(m_options.clock() - start) / 1e9;
                // The test on seconds also protects the division below from a clock that did not
                // advance.
                if (!r.answered || seconds <= 0 || r.bodyBytes <= 0 || r.status < 200 || r.status > 299) {
                    download(index + 1);
                    return;
                }
                // Bytes per second to megabits: 1,048,576 bytes in 0.5 s give about 16.8.
                m_result.downloadMbps = double(r.bodyBytes) / seconds * 8 / 1000000;
                finish(m_result);
            });
    }

private:
    void finish(const NetworkDiagnosticResult &result)
    {
        // Runs inside a callback of the session, a child of this object, so deletion is left to
        // the event loop. That also keeps m_result alive while done reads it by reference.
        const auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(result);
    }

    // Must stay declared before m_session, whose initializer reads m_options.http.
    Options m_options;
    std::function<void(const NetworkDiagnosticResult &)> m_done;
    HttpsGetSession *m_session;
    NetworkDiagnosticResult m_result;
};

} // namespace

QStringList latencyEndpoints()
{
    return endpoints(latencyEndpointsKey,
        {QStringLiteral("https://www.baidu.com/"), QStringLiteral("https://www.qq.com/"),
            QStringLiteral("https://captive.apple.com/hotspot-detect.html")});
}

QStringList downloadEndpoints()
{
    return endpoints(downloadEndpointsKey,
        {QStringLiteral("https://speed.cloudflare.com/__down?bytes=1048576"),
            QStringLiteral("https://cachefly.cachefly.net/1mb.test")});
}

Options defaultOptions()
{
    Options options;
    options.latencyEndpoints = latencyEndpoints();
    options.downloadEndpoints = downloadEndpoints();
    options.clock = [] {
        // Started by the first call and shared by all later ones, so only differences between
        // readings mean anything.
        static const QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.nsecsElapsed();
    };
    return options;
}

void perform(QObject *receiver, Options options, std::function<void(const NetworkDiagnosticResult &)> done)
{
    auto *run = new Run(receiver, std::move(options), std::move(done));
    // The delay keeps done from being called before perform returns, even with empty endpoint
    // lists. With run as context, the call is dropped if run is destroyed first.
    QTimer::singleShot(0, run, [run] { run->probeLatency(0); });
}

QString latencyRatingKey(int milliseconds)
{
    // The limits belong to the slower rating: 49 is excellent, 50 and 119 are good, 120 is slow.
    if (milliseconds < 50)
        return QStringLiteral("monitor.diagnosis.rating.excellent");
    if (milliseconds < 120)
        return QStringLiteral("monitor.diagnosis.rating.good");
    return QStringLiteral("monitor.diagnosis.rating.slow");
}

QString resultText(const NetworkDiagnosticResult &result)
{
    if (result.failureReason)
        return *result.failureReason;
    QStringList parts;
    if (result.latencyMs) {
        parts.append(AppLocalization::format(QStringLiteral("monitor.diagnosis.latency.format"),
            {qlonglong(*result.latencyMs), AppLocalization::string(latencyRatingKey(*result.latencyMs))}));
    }
    if (result.downloadMbps)
        parts.append(
            AppLocalization::format(QStringLiteral("monitor.diagnosis.download.format"), {*result.downloadMbps}));
    // A result with none of its fields set reads as offline too.
    if (parts.isEmpty())
        return AppLocalization::string(QStringLiteral("monitor.diagnosis.offline"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace NetworkDiagnostic
