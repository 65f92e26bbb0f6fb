#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include "core/integration/HalvicorAPI.h"
#include "core/services/processing/ProcessingError.h"

class QPluginLoader;

// The application's side of the desktop integration plug-in: loads it from the
// application's own plug-in folder, keeps it once loaded, and hands it the quit
// guard on every install(). Callers run install(), then use integration() when
// present and their own fallback otherwise. GUI thread only.
class MacNativeIntegration final : public QObject
{
    Q_OBJECT

public:
    // Longest wait for cancelled work to wind down before the application quits anyway.
    static constexpr std::chrono::milliseconds defaultCancelWaitLimit {10'000};
    static constexpr std::chrono::milliseconds pollInterval {100};

    // The instance that loads from AppBundleLayout::builtInPlugInsPath().
    static MacNativeIntegration &shared();
    // An instance that loads from another absolute folder (tests).
    explicit MacNativeIntegration(QString plugInsPath, QObject *parent = nullptr);
    ~MacNativeIntegration() override;

    // Loads the plug-in unless it is loaded, and hands over the quit guard with
    // freshly localized labels. Never throws; the outcome is in integration() and loadError().
    void install();
    HalvicorAPI *integration() const { return m_integration; }
    const std::optional<ProcessingError> &loadError() const { return m_loadError; }
    const QString &plugInsPath() const { return m_plugInsPath; }

    void setCancelWaitLimit(std::chrono::milliseconds limit) { m_cancelWaitLimit = limit; }

    // The quit guard's pieces, as handed to the plug-in.
    static bool hasRunningTasks();
    // Cancels every kind of running work, then calls `completion` once when all is
    // idle, or when `waitLimit` has passed. Returns at once.
    static void cancelAllTasks(
        HalvicorAPI::Completion completion, std::chrono::milliseconds waitLimit = defaultCancelWaitLimit);
    static bool isIdle();
    static HalvicorAPI::Labels quitLabels();
    // What the user reads of a failed update: the text of its key, with the detail in its "%@".
    static QString updateFailureText(const HalvicorAPI::UpdateFailure &failure);

Q_SIGNALS:
    void loadErrorChanged();

private:
    bool load();
    void setLoadError(std::optional<ProcessingError> error);

    QString m_plugInsPath;
    std::unique_ptr<QPluginLoader> m_loader;
    HalvicorAPI *m_integration = nullptr;
    std::optional<ProcessingError> m_loadError;
    std::chrono::milliseconds m_cancelWaitLimit = defaultCancelWaitLimit;
};
