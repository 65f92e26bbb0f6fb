#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/threading/Clock.h"

// A short-lived mailbox of input files for a tool: one entry per tool
// identifier, at most 8, each alive for less than 600 s and taken once.
// Used on the GUI thread only.
class ToolInputHandoff final
{
public:
    static constexpr qint64 timeToLiveMs = 600'000;
    static constexpr int capacity = 8;

    explicit ToolInputHandoff(Clock &clock = Clock::system());

    // The process-wide mailbox.
    static ToolInputHandoff &shared();

    void stage(const QStringList &paths, const QString &toolID);
    std::optional<QStringList> consumeInput(const QString &toolID);

    int count() const { return int(m_pending.size()); }

private:
    struct Entry
    {
        QStringList paths;
        QDateTime stagedAt;
        quint64 order = 0; // breaks ties between equal times in staging order
    };

    QDateTime now() const;
    bool isFresh(const Entry &entry, const QDateTime &at) const;
    void purgeExpired();

    Clock &m_clock;
    QHash<QString, Entry> m_pending;
    quint64 m_nextOrder = 0;
};
