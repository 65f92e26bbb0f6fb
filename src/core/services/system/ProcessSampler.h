#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/services/system/ProcessClassifier.h"
#include "core/services/system/ProcessMemoryInfo.h"

// Enumerates the processes under a /proc tree, measures their memory and
// processor share, groups helpers under their application and classifies the
// groups. Not thread-safe: one owner at a time.
class ProcessSampler final
{
public:
    struct Entry
    {
        qint32 pid = 0;
        QString name;
        QString bundleId; // desktop application id; empty for other processes
        bool isRegular = false;
        bool isOwn = false; // this process or one it started, directly or not
    };

    struct RawRecord
    {
        qint32 pid = 0;
        QString rawName;
        QString bundleId;
        bool isRegular = false;
        quint64 resident = 0;
        double cpuPercent = 0;
        quint64 startTime = 0;
        bool isOwn = false;
    };

    // What /proc/<pid>/stat says about one process.
    struct Stat
    {
        QString comm;
        qint32 parentPid = 0;
        quint64 cpuTicks = 0;                 // user + system
        quint64 startTime = 0;                // clock ticks after boot
        std::optional<quint64> residentPages; // field 24, the figure statm reports as resident
    };

    static constexpr double processListTTL = 5;
    static constexpr double maxValidSampleInterval = 10;
    static constexpr qsizetype maxRows = 35;
    static constexpr qint64 memoryThreshold = 3'145'728;

    // A desktop application as its visible entry describes it.
    struct DesktopProgram
    {
        QString id;   // the entry's file name without ".desktop"
        QString name; // Name[locale], else Name
    };

    explicit ProcessSampler(QString procRoot = QStringLiteral("/proc"));

    // The folders whose ".desktop" entries name desktop applications (the XDG applications
    // folders unless set).
    void setApplicationFolders(const QStringList &folders) { m_applicationFolders = folders; }
    // The programs the visible entries of `folders` start, by canonical path; a later folder
    // does not replace an entry of an earlier one.
    static QHash<QString, DesktopProgram> desktopPrograms(const QStringList &folders);
    // The processes under the /proc tree; desktop applications carry their id, are regular and
    // take their entry's name; this process and its descendants are marked own. Cached for
    // `processListTTL`.
    QList<Entry> collectRunningProcesses(const QDateTime &now);

    QList<ProcessMemoryInfo> getTopProcesses(const QDateTime &now);
    bool isProcessCpuMeasurementReady() const { return m_hasBaseline; }
    void clearCache() { m_cached.reset(); }

    // False for pids below 2, this process and the protected categories.
    static bool canTerminateProcess(qint32 pid, ProcessCategory category);
    // Signals the process `pid` that started at `startTime` (a row's, as listed) through a
    // process descriptor, so a reused pid is never signalled; an unknown (0) start time is
    // refused. SIGKILL when `force`, else SIGTERM. Clears the listing cache on success.
    bool terminateProcess(qint32 pid, quint64 startTime, ProcessCategory category, bool force);
    // Signals `pid` only while it is still the process started at `startTime`.
    static bool signalIfStartedAt(qint32 pid, quint64 startTime, int signal, const QString &procRoot);
    // The program of a process, without the kernel's " (deleted)" mark; empty when unknown.
    static QString executableOrAppURL(qint32 pid, const QString &procRoot = QStringLiteral("/proc"));

    // Groups, filters, classifies and sorts; `coreCount` bounds the shares. The own records make
    // one row of this application, under the pid of the first of them to start.
    static QList<ProcessMemoryInfo> buildRows(const QList<RawRecord> &records, int coreCount, const QString &home);
    static std::optional<Stat> parseStat(const QByteArray &text);
    static std::optional<Stat> readStat(qint32 pid, const QString &procRoot);

    int coreCount;
    QString home;

private:
    struct CpuTime
    {
        quint64 ticks = 0;
        quint64 startTime = 0;
        QDateTime timestamp;
    };
    // What a listed process keeps for its life: its entry, looked at afresh when its pid comes
    // back with another start time or kernel name (a new process, or a new program).
    struct Known
    {
        quint64 startTime = 0;
        QByteArray comm;
        Entry entry;
        bool settled = false; // looked at in two listings
    };
    // The entry of a process not known yet: its name, application and desktop program.
    Entry lookAt(qint32 pid, const QString &comm, const QHash<QString, DesktopProgram> &programs) const;
    // The desktop applications' folders, their modification times and the language: a change
    // forgets the known processes.
    QByteArray applicationsStamp() const;

    QString m_procRoot;
    QByteArray m_encodedProcRoot;
    QHash<qint32, Known> m_known;
    QByteArray m_knownStamp;
    qint32 m_ownPid = 0;
    QStringList m_applicationFolders;
    QHash<qint32, CpuTime> m_previous;
    std::optional<std::pair<QList<Entry>, QDateTime>> m_cached;
    bool m_hasBaseline = false;
};
