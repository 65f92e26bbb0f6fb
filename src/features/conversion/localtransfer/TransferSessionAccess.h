#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

#include "platform/threading/Clock.h"

// The session code every request must carry, the connections whose head is still unproven,
// the admitted connections with their last activity, and the denied attempts that throttle
// guessing, per client network. Thread-safe; its lock is never held while connections are
// cancelled. Times come from a monotonic clock in milliseconds.
//
// A new connection first waits among the unproven heads, a small pool of its own bounded per
// client network; when the pool is full the oldest head makes room, so a burst of heads that
// never end cannot keep anyone out. It takes one of the admitted slots only once its head is
// complete and carries the right code.
class TransferSessionAccess final
{
public:
    // Cancels the connections with these ids; called without the lock held.
    using Canceller = std::function<void(const QList<quint64> &)>;

    static constexpr int codeLength = 8;
    static constexpr int maximumConnections = 16;
    static constexpr int maximumConnectionsPerPeer = 4;
    static constexpr int maximumHeads = 16;
    static constexpr int maximumHeadsPerPeer = 4;
    static constexpr qint64 idleLimitMs = 60'000;
    static constexpr qint64 deniedWindowMs = 60'000;
    static constexpr int throttleAttempts = 20;

    // Whether a new connection waits for its head, and the older heads it pushed out (to be
    // cancelled by the caller).
    struct HeadAdmission
    {
        bool admitted = false;
        QList<quint64> evicted;
    };

    // Its times are `clock`'s elapsedMs(), read on any thread.
    explicit TransferSessionAccess(const Clock &clock = Clock::system());

    static const QString &codeAlphabet();
    static QString newCode();
    // Compares two codes in time independent of where they differ.
    static bool codesEqual(const QString &a, const QString &b);

    void setCanceller(Canceller canceller);

    // Cancels leftover connections and sets a code when there is none.
    void begin();
    // Cancels every connection, proven or not.
    void suspend();
    // Forgets the code after suspending (the server is going away).
    void clear();

    QString currentToken() const;
    bool matchesCurrentToken(const QString &token) const;

    // A new connection accepted by a listener started under `listenerToken`: refused when that
    // code is no longer current or the peer's network already has its share of heads.
    HeadAdmission admitHead(quint64 id, const QString &listenerToken, const QHostAddress &peer);
    // Admission of a connection whose complete head carries `code`: takes it out of the heads
    // and into an admitted slot when the code is current and a slot is free for its network.
    // When none is, a kept connection that holds one (of the same network when the network's
    // share is what is full) gives it up and is cancelled: the longest-idle one, else the one
    // longest in its next head.
    bool registerConnection(quint64 id, const QString &code, const QHostAddress &peer);
    // A connection kept open after an answer waits for its next request: it keeps its slot
    // until another needs it.
    void markIdle(quint64 id);
    // The next request of a kept connection has begun: false when its slot was given up.
    bool resumeConnection(quint64 id);
    // That next request's head is complete: false when its slot was given up meanwhile.
    bool endHead(quint64 id);
    // Whether all slots, or all of this connection's network's share, are taken.
    bool atLimits(quint64 id) const;
    // Forgets a connection, proven or not.
    void unregisterConnection(quint64 id);
    void touch(quint64 id);
    // Cancels admitted connections idle for more than the limit; answers their ids.
    QList<quint64> expireIdleConnections();
    int connectionCount() const;
    int headCount() const;

    // Denied attempts are counted per client network (LocalNetworkAddress::clientNetwork).
    void recordDeniedAttempt(const QHostAddress &peer);
    bool isThrottled(const QHostAddress &peer);

private:
    struct Entry
    {
        quint64 id;
        QHostAddress network;
        qint64 activity;
        bool idle = false;
        // A kept connection reading its next head, since `headStarted`.
        bool inHead = false;
        qint64 headStarted = 0;
    };

    qint64 now() const;
    void pruneDenied(qint64 cutoff);
    void cancel(const QList<quint64> &ids) const;

    const Clock &m_clock;
    Canceller m_canceller;
    mutable QMutex m_lock;
    QString m_currentToken;
    QList<Entry> m_heads;
    QList<Entry> m_connections;
    QHash<QHostAddress, QList<qint64>> m_deniedAttempts;
};
