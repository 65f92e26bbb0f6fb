/*
 * Decides which connections may exist, using two lists under one lock. An id enters the heads
 * through admitHead, moves to the admitted list through registerConnection, and leaves through
 * unregisterConnection, an eviction, expiry or suspend. In between, startBody, markIdle,
 * resumeConnection and endHead set the flags that decide whether a newcomer may take its slot.
 * Methods that drop others' entries collect the ids under the lock and cancel them after releasing
 * it, except admitHead, which hands them to its caller. Denied attempts are kept apart, as times
 * per client network.
 */
#include "features/conversion/localtransfer/TransferSessionAccess.h"

#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

#include "platform/net/LocalNetworkAddress.h"

TransferSessionAccess::TransferSessionAccess(const Clock &clock)
    : m_clock(clock)
{ }

const QString &TransferSessionAccess::codeAlphabet()
{
    // 32 characters, without I, L, O and U. Each one carries 5 bits, so a code of 8 has 40;
    // another alphabet size would also undo the even draw in newCode.
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
    return alphabet;
}

QString TransferSessionAccess::newCode()
{
    const QString &alphabet = codeAlphabet();
    QString code;
    code.reserve(codeLength);
    for (int i = 0; i < codeLength; ++i) {
        // 32 divides 2^32, so the bounded draw has no bias.
        code.append(alphabet.at(qsizetype(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    }
    return code;
}

bool TransferSessionAccess::codesEqual(const QString &a, const QString &b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    // Starting from the length difference matters because the shorter code is padded with zero
    // bytes: "AB" and "AB" plus a zero byte would otherwise compare equal, but 2 ^ 3 already
    // leaves a nonzero difference.
    unsigned difference = unsigned(left.size() ^ right.size());
    const qsizetype count = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const auto x = i < left.size() ? uchar(left[i]) : uchar(0);
        const auto y = i < right.size() ? uchar(right[i]) : uchar(0);
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}

void TransferSessionAccess::setCanceller(Canceller canceller)
{
    QMutexLocker locker(&m_lock);
    m_canceller = std::move(canceller);
}

qint64 TransferSessionAccess::now() const
{
    return m_clock.elapsedMs();
}

// Callers must have released m_lock. The canceller is copied out and called unlocked because
// ending a connection can lead back into unregisterConnection, which would deadlock on this
// non-recursive mutex.
void TransferSessionAccess::cancel(const QList<quint64> &ids) const
{
    Canceller canceller;
    {
        QMutexLocker locker(&m_lock);
        canceller = m_canceller;
    }
    if (canceller && !ids.isEmpty())
        canceller(ids);
}

void TransferSessionAccess::begin()
{
    // Takes the lock itself, so it has to run before the locker below.
    suspend();
    QMutexLocker locker(&m_lock);
    // An existing code survives a suspend and a new begin; only clear() makes the next begin draw
    // another.
    if (m_currentToken.isEmpty())
        m_currentToken = newCode();
}

void TransferSessionAccess::suspend()
{
    QList<quint64> taken;
    {
        QMutexLocker locker(&m_lock);
        for (const QList<Entry> *list : {&m_heads, &m_connections}) {
            for (const Entry &entry : *list)
                taken.append(entry.id);
        }
        // Emptied before the cancelling, so a connection that asks meanwhile finds its slot gone:
        // resumeConnection and endHead answer false.
        m_heads.clear();
        m_connections.clear();
    }
    cancel(taken);
}

void TransferSessionAccess::clear()
{
    suspend();
    QMutexLocker locker(&m_lock);
    m_currentToken.clear();
}

QString TransferSessionAccess::currentToken() const
{
    QMutexLocker locker(&m_lock);
    return m_currentToken;
}

bool TransferSessionAccess::matchesCurrentToken(const QString &token) const
{
    QMutexLocker locker(&m_lock);
    // Without the empty check, an empty token would match while no code is set.
    return !m_currentToken.isEmpty() && codesEqual(token, m_currentToken);
}

namespace {

template <typename List> qsizetype countOfNetwork(const List &entries, const QHostAddress &network)
{
    return std::count_if(entries.cbegin(), entries.cend(), [&](const auto &entry) { return entry.network == network; });
}

qsizetype pageSlotsTaken(const QList<TransferSessionAccess::Entry> &entries)
{
    return std::count_if(entries.cbegin(), entries.cend(), [](const auto &entry) { return entry.pageSlot; });
}

} // namespace

TransferSessionAccess::HeadAdmission TransferSessionAccess::admitHead(
    quint64 id, const QString &listenerToken, const QHostAddress &peer)
{
    const qint64 time = now();
    const QHostAddress network = LocalNetworkAddress::clientNetwork(peer);
    HeadAdmission admission;
    QMutexLocker locker(&m_lock);
    if (m_currentToken.isEmpty() || !codesEqual(listenerToken, m_currentToken))
        return admission;
    // Checked before any eviction, so a network that already has its 4 heads is refused without
    // costing another network a place.
    if (countOfNetwork(m_heads, network) >= maximumHeadsPerPeer)
        return admission;
    // Heads are appended in order of admission, so the first is the oldest. The caller must cancel
    // the returned ids.
    while (m_heads.size() >= maximumHeads)
        admission.evicted.append(m_heads.takeFirst().id);
    m_heads.append({id, network, time});
    admission.admitted = true;
    return admission;
}

bool TransferSessionAccess::registerConnection(quint64 id, const QString &code, const QHostAddress &peer, bool page)
{
    const qint64 time = now();
    const QHostAddress network = LocalNetworkAddress::clientNetwork(peer);
    QList<quint64> evicted;
    {
        QMutexLocker locker(&m_lock);
        // Comes before the code check, so the head's place is freed whatever the outcome.
        m_heads.removeIf([id](const Entry &entry) { return entry.id == id; });
        if (m_currentToken.isEmpty() || !codesEqual(code, m_currentToken))
            return false;
        const bool networkFull = countOfNetwork(m_connections, network) >= maximumConnectionsPerPeer;
        const qsizetype pageSlots = pageSlotsTaken(m_connections);
        Entry admitted {id, network, time};
        // Page-only slots do not count against the 16 shared ones, so the list holds at most 18
        // entries. A full network gets no page-only slot either; it can only replace one of its
        // own connections.
        if (networkFull || m_connections.size() - pageSlots >= maximumConnections) {
            if (!networkFull && page && pageSlots < pageOnlySlots) {
                admitted.pageSlot = true;
            } else {
                // Idle ones go first, the longest idle; then those in their next head, the
                // oldest; then bodies below the minimum rate, the slowest.
                const auto slowBody = [time](const Entry &entry) {
                    // The test is bytes per second without a division: 4,000 ms into a window,
                    // 1,999 bytes are too slow (1,999,000 < 2,000,000) and 2,000 are enough. Each
                    // new window starts the grace period again.
                    const qint64 elapsed = time - entry.windowStarted;
                    return entry.inBody && elapsed >= slowBodyGraceMs
                        && entry.windowBytes * 1000 < minimumBodyBytesPerSecond * elapsed;
                };
                // True when `a` should go before `b`. Among slow bodies the rate counts, not the
                // amount: 1,000 bytes in 10,000 ms go before 300 bytes in 2,000 ms, as 1,000 *
                // 2,000 is less than 300 * 10,000.
                const auto before = [time](const Entry &a, const Entry &b) {
                    const int rankA = a.idle ? 0 : a.inHead ? 1 : 2;
                    const int rankB = b.idle ? 0 : b.inHead ? 1 : 2;
                    if (rankA != rankB)
                        return rankA < rankB;
                    if (rankA == 0)
                        return a.activity < b.activity;
                    if (rankA == 1)
                        return a.headStarted < b.headStarted;
                    // Bytes per millisecond, compared without dividing.
                    return a.windowBytes * (time - b.windowStarted) < b.windowBytes * (time - a.windowStarted);
                };
                auto victim = m_connections.end();
                for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
                    // When the network's share is full, only its own entries qualify, since
                    // removing another's would not bring it below the share. Holders of page-only
                    // slots give way to page requests alone. Connections that are answering, or
                    // whose body is fast enough, are never chosen.
                    if ((it->idle || it->inHead || slowBody(*it)) && (!networkFull || it->network == network)
                        && (page || !it->pageSlot) && (victim == m_connections.end() || before(*it, *victim)))
                        victim = it;
                }
                if (victim == m_connections.end())
                    return false;
                // The newcomer takes over the same kind of slot, which keeps both counts
                // unchanged. Read before the erase, which invalidates the iterator.
                admitted.pageSlot = victim->pageSlot;
                evicted.append(victim->id);
                m_connections.erase(victim);
            }
        }
        m_connections.append(admitted);
    }
    cancel(evicted);
    return true;
}

// The caller must hold m_lock, and the pointer is good only until the lock is released or the list
// changes. Waiting heads are not searched.
TransferSessionAccess::Entry *TransferSessionAccess::entryOf(quint64 id)
{
    const auto entry = std::find_if(
        m_connections.begin(), m_connections.end(), [id](const Entry &candidate) { return candidate.id == id; });
    return entry == m_connections.end() ? nullptr : &*entry;
}

void TransferSessionAccess::startBody(quint64 id)
{
    const qint64 time = now();
    QMutexLocker locker(&m_lock);
    if (Entry *entry = entryOf(id)) {
        entry->inBody = true;
        entry->windowStarted = time;
        entry->windowBytes = 0;
    }
}

void TransferSessionAccess::bodyReceived(quint64 id, qint64 bytes)
{
    QMutexLocker locker(&m_lock);
    if (Entry *entry = entryOf(id))
        entry->windowBytes += bytes;
}

bool TransferSessionAccess::endBodyWindow(quint64 id, bool heldHere)
{
    const qint64 time = now();
    QMutexLocker locker(&m_lock);
    Entry *entry = entryOf(id);
    // An entry that has already lost its slot is not reported as slow.
    if (!entry)
        return true;
    // The measure is the nominal window, not the time really passed, so this must be called once
    // per bodyRateWindowMs. 500 bytes per second over 20 s means 10,000 bytes pass and 9,999 do
    // not. A false answer leaves the entry in place for the caller to act on.
    const bool kept = heldHere || entry->windowBytes * 1000 >= minimumBodyBytesPerSecond * bodyRateWindowMs;
    entry->windowStarted = time;
    entry->windowBytes = 0;
    return kept;
}

void TransferSessionAccess::endBody(quint64 id)
{
    QMutexLocker locker(&m_lock);
    if (Entry *entry = entryOf(id))
        entry->inBody = false;
}

void TransferSessionAccess::markIdle(quint64 id)
{
    const qint64 time = now();
    QMutexLocker locker(&m_lock);
    if (Entry *entry = entryOf(id)) {
        // From here the entry is first in line to be replaced, and `activity` orders it among the
        // other idle ones.
        entry->idle = true;
        entry->activity = time;
    }
}

bool TransferSessionAccess::resumeConnection(quint64 id)
{
    const qint64 time = now();
    QMutexLocker locker(&m_lock);
    Entry *entry = entryOf(id);
    if (!entry)
        return false;
    // Moves the entry from the first to the second rank of those to be replaced. On false the id
    // is no longer admitted, so the request must not be served.
    entry->idle = false;
    entry->inHead = true;
    entry->activity = time;
    entry->headStarted = time;
    return true;
}

bool TransferSessionAccess::endHead(quint64 id)
{
    QMutexLocker locker(&m_lock);
    Entry *entry = entryOf(id);
    if (entry)
        entry->inHead = false;
    return entry;
}

bool TransferSessionAccess::atLimits(quint64 id) const
{
    QMutexLocker locker(&m_lock);
    if (m_connections.size() - pageSlotsTaken(m_connections) >= maximumConnections)
        return true;
    // The connection's own entry counts towards its network's share, so the fourth one of a
    // network is at the limit. An unknown id is reported as at the limit.
    const auto entry = std::find_if(
        m_connections.cbegin(), m_connections.cend(), [id](const Entry &candidate) { return candidate.id == id; });
    return entry == m_connections.cend() || entry->pageSlot
        || countOfNetwork(m_connections, entry->network) >= maximumConnectionsPerPeer;
}

void TransferSessionAccess::unregisterConnection(quint64 id)
{
    QMutexLocker locker(&m_lock);
    const auto matches = [id](const Entry &entry) { return entry.id == id; };
    // A connection can finish before or after its admission, so both lists are searched; an id in
    // neither does nothing.
    m_heads.removeIf(matches);
    m_connections.removeIf(matches);
}

void TransferSessionAccess::touch(quint64 id)
{
    const qint64 time = now();
    QMutexLocker locker(&m_lock);
    if (Entry *entry = entryOf(id))
        entry->activity = time;
}

QList<quint64> TransferSessionAccess::expireIdleConnections()
{
    const qint64 time = now();
    QList<quint64> idle;
    {
        QMutexLocker locker(&m_lock);
        m_connections.removeIf([&](const Entry &entry) {
            // Goes by `activity` alone, whatever the flags. bodyReceived does not refresh it, so a
            // long transfer stays only if touch is called along the way. Exactly 60,000 ms is
            // still kept.
            if (time - entry.activity <= idleLimitMs)
                return false;
            idle.append(entry.id);
            return true;
        });
    }
    cancel(idle);
    return idle;
}

int TransferSessionAccess::connectionCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_connections.size());
}

int TransferSessionAccess::headCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_heads.size());
}

// The caller must hold m_lock. Networks with no attempts left are erased, so the table does not
// grow with every address seen.
void TransferSessionAccess::pruneDenied(qint64 cutoff)
{
    for (auto it = m_deniedAttempts.begin(); it != m_deniedAttempts.end();) {
        it->removeIf([cutoff](qint64 time) { return time < cutoff; });
        it = it->isEmpty() ? m_deniedAttempts.erase(it) : std::next(it);
    }
}

void TransferSessionAccess::recordDeniedAttempt(const QHostAddress &peer)
{
    const qint64 time = now();
    const QHostAddress network = LocalNetworkAddress::clientNetwork(peer);
    QMutexLocker locker(&m_lock);
    m_deniedAttempts[network].append(time);
    pruneDenied(time - deniedWindowMs);
}

bool TransferSessionAccess::isThrottled(const QHostAddress &peer)
{
    const qint64 time = now();
    const QHostAddress network = LocalNetworkAddress::clientNetwork(peer);
    QMutexLocker locker(&m_lock);
    pruneDenied(time - deniedWindowMs);
    // The 20th attempt within the window throttles the network until enough of them age out.
    // Asking records nothing, and value() adds no entry for an unknown network.
    return m_deniedAttempts.value(network).size() >= throttleAttempts;
}
