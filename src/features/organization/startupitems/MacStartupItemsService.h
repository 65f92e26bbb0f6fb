#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/services/MacShellRunner.h"
#include "features/organization/startupitems/StartupItem.h"
#include "platform/startup/StartupSources.h"

// Finds the login items of this user and this machine, names them and switches one on or off.
// Scans and switches are serialised; both block, so call them off the GUI thread.
class MacStartupItemsService final
{
public:
    using Runner = std::function<MacShellRunner::Result(const QString &program, const QStringList &arguments, double timeout)>;
    // Runs an argument vector with administrator rights.
    using Elevator = std::function<MacShellRunner::Result(const QStringList &vector)>;
    // Renames without replacing; throws FileOperationError.
    using Move = std::function<void(const QString &from, const QString &to)>;

    struct Environment
    {
        StartupSources sources;
        Runner run;
        Elevator elevate;
        Move move;

        // This machine, for the user's real home.
        static Environment live();
    };

    static constexpr double commandTimeout = 30;
    static constexpr double administratorTimeout = 120;

    explicit MacStartupItemsService(Environment environment);

    static MacStartupItemsService &shared();

    // Every item, enabled first, then by readable name; ties keep the scan order.
    QList<StartupItem> scanStartupItems() const;
    // Switches `item` on or off and returns where its file is afterwards. Throws
    // FileOperationError or MacStartupItemsError.
    QString toggleItem(const StartupItem &item, bool enable) const;

    // The readable name of a label and the program it starts.
    static QString resolveFriendlyName(const QString &label, const std::optional<QString> &program);

    const Environment &environment() const { return m_environment; }

private:
    QString toggleAutostart(const StartupItem &item, bool enable) const;
    QString toggleUnit(const StartupItem &item, bool enable) const;
    void rename(const QString &from, const QString &to) const;
    void administratorMove(const QString &from, const QString &to) const;
    bool isDirectChild(const QString &path, const QString &folder) const;
    void runGeneratedUnit(const QString &label, bool start) const;

    Environment m_environment;
    mutable QMutex m_mutex;
};
