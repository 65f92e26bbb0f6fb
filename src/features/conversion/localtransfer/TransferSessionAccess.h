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
// complete and carries the right code. An upload whose body comes slower than a minimum rate
// gives its slot to a newcomer that needs one, and a few slots beyond the shared ones take only
// page requests, so uploads alone never keep the page from loading.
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
    // Slots beyond the shared ones that only page requests take; a connection in one is not kept.
    static constexpr int pageOnlySlots = 2;
    // The least a body must bring, averaged over each window of its reading.
    static constexpr qint64 minimumBodyBytesPerSecond = 500;
    static constexpr qint64 bodyRateWindowMs = 20'000;
    // A body below the minimum rate for this long in its window can be pushed out by a newcomer.
    static constexpr qint64 slowBodyGraceMs = 2'000;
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
    // A page request (`page`) may take one of the page-only slots when the shared ones are full.
    // When none is free, a connection that holds one (of the same network when the network's
    // share is what is full) gives it up and is cancelled: the longest-idle kept one, else the one
    // longest in its next head, else the slowest of the bodies below the minimum rate.
    bool registerConnection(quint64 id, const QString &code, const QHostAddress &peer, bool page = false);
    // The connection reads an upload's body: `bodyReceived` counts its bytes in windows of
    // bodyRateWindowMs until `endBody`.
    void startBody(quint64 id);
    void bodyReceived(quint64 id, qint64 bytes);
    // A window has passed: whether the body kept the minimum rate over it (`heldHere`: the
    // server held the body back itself); the next window begins.
    bool endBodyWindow(quint64 id, bool heldHere);
    void endBody(quint64 id);
    // A connection kept open after an answer waits for its next request: it keeps its slot
    // until another needs it.
    void markIdle(quint64 id);
    // The next request of a kept connection has begun: false when its slot was given up.
    bool resumeConnection(quint64 id);
    // That next request's head is complete: false when its slot was given up meanwhile.
    bool endHead(quint64 id);
    // Whether all shared slots, or all of this connection's network's share, are taken, or the
    // connection holds a page-only slot.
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

    // One admitted connection.
    struct Entry
    {
        quint64 id;
        QHostAddress network;
        qint64 activity;
        bool idle = false;
        // A kept connection reading its next head, since `headStarted`.
        bool inHead = false;
        qint64 headStarted = 0;
        // Holds one of the page-only slots.
        bool pageSlot = false;
        // Reading an upload's body: `windowBytes` of it since `windowStarted`.
        bool inBody = false;
        qint64 windowStarted = 0;
        qint64 windowBytes = 0;
    };

private:
    qint64 now() const;
    void pruneDenied(qint64 cutoff);
    void cancel(const QList<quint64> &ids) const;
    Entry *entryOf(quint64 id);

    const Clock &m_clock;
    Canceller m_canceller;
    mutable QMutex m_lock;
    QString m_currentToken;
    QList<Entry> m_heads;
    QList<Entry> m_connections;
    QHash<QHostAddress, QList<qint64>> m_deniedAttempts;
};
