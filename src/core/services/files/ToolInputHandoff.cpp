#include "core/services/files/ToolInputHandoff.h"

ToolInputHandoff::ToolInputHandoff(Clock &clock)
    : m_clock(clock)
{ }

ToolInputHandoff &ToolInputHandoff::shared()
{
    static ToolInputHandoff instance;
    return instance;
}

QDateTime ToolInputHandoff::now() const
{
    return m_clock.currentDateTime();
}

bool ToolInputHandoff::isFresh(const Entry &entry, const QDateTime &at) const
{
    // A negative age (the clock was set back) counts as fresh.
    return entry.stagedAt.msecsTo(at) < timeToLiveMs;
}

void ToolInputHandoff::purgeExpired()
{
    const QDateTime at = now();
    m_pending.removeIf([&](const auto &item) { return !isFresh(item.value(), at); });
}

void ToolInputHandoff::stage(const QStringList &paths, const QString &toolID)
{
    purgeExpired();
    if (m_pending.size() >= capacity && !m_pending.contains(toolID)) {
        auto earliest = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (earliest == m_pending.end() || it->stagedAt < earliest->stagedAt
                || (it->stagedAt == earliest->stagedAt && it->order < earliest->order))
                earliest = it;
        }
        if (earliest != m_pending.end())
            m_pending.erase(earliest);
    }
    m_pending.insert(toolID, Entry {paths, now(), m_nextOrder++});
}

std::optional<QStringList> ToolInputHandoff::consumeInput(const QString &toolID)
{
    purgeExpired();
    const auto it = m_pending.constFind(toolID);
    if (it == m_pending.constEnd())
        return std::nullopt;
    const Entry entry = *it;
    m_pending.erase(it);
    if (!isFresh(entry, now()))
        return std::nullopt;
    return entry.paths;
}
