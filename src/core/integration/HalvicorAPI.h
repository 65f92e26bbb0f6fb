#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// What the application asks of the desktop integration plug-in. The plug-in's
// root object implements it; both sides include this header and nothing else
// of each other. Every call arrives on the GUI thread, and every completion is
// called there exactly once.
class HalvicorAPI
{
public:
    using ActiveTasks = std::function<bool()>;
    using Completion = std::function<void()>;
    using CancelTasks = std::function<void(Completion)>;
    using Labels = QHash<QString, QString>;
    using HelperCompletion = std::function<void(bool success)>;
    // Why an update was not installed: `key` names an interface text, and `detail`
    // (a system error text, possibly empty) fills its "%@" when it has one.
    struct UpdateFailure
    {
        QString key;
        QString detail;
        bool operator==(const UpdateFailure &) const = default;
    };
    using UpdateCompletion = std::function<void(bool success, std::optional<UpdateFailure> failure)>;

    virtual ~HalvicorAPI() = default;

    // Keeps the running-tasks check, the cancel-all action and the quit-prompt
    // texts ("title", "message", "stay", "quit"); a later call replaces them.
    // Takes over the quit decision of the application's termination controller.
    virtual void installWithActiveTasks(ActiveTasks activeTasks, CancelTasks cancelTasks, const Labels &labels) = 0;
    // Delivers `command` to the menu-bar helper at `helper` (a file URL), starting it when it is not running.
    virtual void sendHelperCommand(const QUrl &command, const QUrl &helper, HelperCompletion completion) = 0;
    // Shows the item in the file manager, or opens its folder.
    virtual void revealInFinder(const QUrl &file) = 0;
    // Lower-cased names by which files of the user's running applications can be recognised.
    virtual QStringList runningApplicationProtectionNames() = 0;
    // Asks the application to quit; the quit guard applies.
    virtual void requestTermination() = 0;
    // Unpacks the release archive `archive` (a file URL) beside the running install
    // once its SHA-256 equals `expectedSha256` (hexadecimal) and its install marker
    // carries the running install's id (and `expectedBundleID` when not empty), then
    // asks the application to quit 0.35 s after the completion. The new version
    // replaces the old one once the application has really ended.
    virtual void installUpdateFromDMG(const QUrl &archive, const QString &expectedBundleID,
        const QString &expectedSha256, UpdateCompletion completion)
        = 0;
};

#define HalvicorAPI_iid "app.orvanta.HalvicorAPI/2.0"
Q_DECLARE_INTERFACE(HalvicorAPI, HalvicorAPI_iid)
