#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/services/system/MacShellRunner.h"
#include "features/organization/startupitems/StartupItem.h"
#include "platform/startup/StartupSources.h"

// Finds the login items of this user and this machine, names them and switches one on or off.
// Scans and switches are serialised; both block, so call them off the GUI thread.
class MacStartupItemsService final
{
public:
    using Runner
        = std::function<MacShellRunner::Result(const QString &program, const QStringList &arguments, double timeout)>;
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

    // What a switch did.
    struct ToggleResult
    {
        QString fileURL; // where the item's file is afterwards
        // The switch holds from the next login, but the program could not be stopped or started
        // now: why, in systemctl's words. Nothing when it was, or nothing was to be done now.
        std::optional<QString> runFailure;
    };

    // The text of `key` in the interface language, with `systemText` (trimmed) on a line of its
    // own below it when there is any.
    static QString withSystemDetail(const QString &key, const QString &systemText);

    static constexpr double commandTimeout = 30;
    static constexpr double administratorTimeout = 120;

    explicit MacStartupItemsService(Environment environment);

    static MacStartupItemsService &shared();

    // Every item, enabled first, then by readable name; ties keep the scan order.
    QList<StartupItem> scanStartupItems() const;
    // Switches `item` on or off for the next login, then stops or starts a unit now. Throws
    // FileOperationError or StartupItemsError when the switch for the next login failed.
    ToggleResult toggleItem(const StartupItem &item, bool enable) const;
    // `item` as its files say now (it may have been renamed on or off); nothing when it is gone.
    std::optional<StartupItem> storedItem(const StartupItem &item) const;

    // The readable name of an item: its own `declaredName` (Name, Description) when it has one,
    // else one from its label and the program it starts.
    static QString resolveFriendlyName(
        const QString &label, const std::optional<QString> &program, const QString &declaredName = {});

    const Environment &environment() const { return m_environment; }

private:
    QString toggleAutostart(const StartupItem &item, bool enable) const;
    ToggleResult toggleUnit(const StartupItem &item, bool enable) const;
    void rename(const QString &from, const QString &to) const;
    void administratorMove(const QString &from, const QString &to) const;
    bool isDirectChild(const QString &path, const QString &folder) const;
    void runGeneratedUnit(const QString &label, bool start) const;

    Environment m_environment;
    mutable QMutex m_mutex;
};
