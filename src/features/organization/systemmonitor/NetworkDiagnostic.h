#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/net/HttpsGetSession.h"

// The outcome of one quick network diagnosis: a failure text, or a latency with perhaps a
// download rate.
struct NetworkDiagnosticResult
{
    std::optional<int> latencyMs;
    std::optional<double> downloadMbps; // megabits (10^6) per second
    std::optional<QString> failureReason;
    bool operator==(const NetworkDiagnosticResult &) const = default;
};

// One diagnosis: the first latency endpoint that answers 2xx gives the latency (whole
// milliseconds from just before the request to the end of its body); then the first download
// endpoint with a 2xx, non-empty body in a positive time gives the rate. When no latency
// endpoint answers, nothing is downloaded. Endpoints are settings.
namespace NetworkDiagnostic {

inline const QString latencyEndpointsKey = QStringLiteral("mac.monitor.diagnostic.latencyEndpoints");
inline const QString downloadEndpointsKey = QStringLiteral("mac.monitor.diagnostic.downloadEndpoints");

QStringList latencyEndpoints();
QStringList downloadEndpoints();

struct Options
{
    QStringList latencyEndpoints;
    QStringList downloadEndpoints;
    HttpsGetSession::Options http;
    // A monotonic clock in nanoseconds.
    std::function<qint64()> clock;
};

// The endpoints of the settings and a monotonic clock.
Options defaultOptions();

// Runs one diagnosis and calls `done` with its result from the event loop. It ends early,
// without calling `done`, when `receiver` is destroyed.
void perform(QObject *receiver, Options options, std::function<void(const NetworkDiagnosticResult &)> done);

// The line shown for a result: the latency with its rating, then the download speed.
QString resultText(const NetworkDiagnosticResult &result);
// The rating key of a latency: below 50 ms, below 120 ms, slower.
QString latencyRatingKey(int milliseconds);

} // namespace NetworkDiagnostic
