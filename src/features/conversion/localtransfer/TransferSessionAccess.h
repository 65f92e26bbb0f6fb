#pragma once

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

// The session code every request must carry, the admitted connections with their last
// activity, and the denied attempts that throttle guessing. Thread-safe; its lock is never
// held while connections are cancelled. Times come from a monotonic clock in milliseconds.
class TransferSessionAccess final
{
public:
    using Clock = std::function<qint64()>;
    // Cancels the connections with these ids; called without the lock held.
    using Canceller = std::function<void(const QList<quint64> &)>;

    static constexpr int codeLength = 8;
    static constexpr int maximumConnections = 16;
    static constexpr int maximumConnectionsPerPeer = 4;
    static constexpr qint64 idleLimitMs = 60'000;
    static constexpr qint64 deniedWindowMs = 60'000;
    static constexpr int throttleAttempts = 20;

    explicit TransferSessionAccess(Clock clock = {});

    static const QString &codeAlphabet();
    static QString newCode();
    // Compares two codes in time independent of where they differ.
    static bool codesEqual(const QString &a, const QString &b);

    void setCanceller(Canceller canceller);

    // Cancels leftover connections and sets a code when there is none.
    void begin();
    // Cancels every registered connection.
    void suspend();
    // Forgets the code after suspending (the server is going away).
    void clear();

    QString currentToken() const;
    bool matchesCurrentToken(const QString &token) const;

    // Admission of a new connection accepted under `token`.
    bool registerConnection(quint64 id, const QString &token, const QHostAddress &peer);
    void unregisterConnection(quint64 id);
    void touch(quint64 id);
    // Cancels connections idle for more than the limit; answers their ids.
    QList<quint64> expireIdleConnections();
    int connectionCount() const;

    void recordDeniedAttempt();
    bool isThrottled();

private:
    struct Entry
    {
        quint64 id;
        QHostAddress peer;
        qint64 activity;
    };

    qint64 now() const;
    void pruneDenied(qint64 cutoff);
    void cancel(const QList<quint64> &ids) const;

    Clock m_clock;
    Canceller m_canceller;
    mutable QMutex m_lock;
    QString m_currentToken;
    QList<Entry> m_connections;
    QList<qint64> m_deniedAttempts;
};
