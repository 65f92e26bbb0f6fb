#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/BatchTaskModel.h"

class DesktopImageImportSession;

// The portrait batch: staged photos, one recipe applied to every photo without a result, one
// photo after another on a worker, results recorded in the history, cancel and retry of the
// unfinished ones. The recipe travels in its saved JSON form; the portrait studio gives the
// processing. GUI thread only.
class MacPortraitTaskModel final : public BatchTaskModel
{
    Q_OBJECT

public:
    using Recipe = QJsonObject;
    using Progress = std::function<void(double fraction)>;
    // One photo: the result file, or a thrown CancellationError or ProcessingError. Any thread.
    using Process = std::function<QString(
        const QString &path, const Recipe &recipe, const CancellationToken &token, const Progress &progress)>;
    // Replaces the history write of a run's new results; throws on failure. GUI thread.
    using RecordHistory = std::function<void(const QStringList &outputs, ProcessingHistoryStore &history)>;

    explicit MacPortraitTaskModel(Process process = {}, QObject *parent = nullptr);
    ~MacPortraitTaskModel() override;

    // The processing of a model made without one; the portrait studio sets it.
    void setBuiltInProcess(Process process) { m_builtInProcess = std::move(process); }
    bool hasBuiltInProcess() const { return bool(m_builtInProcess); }
    void setRecordHistoryOverride(RecordHistory record) { m_recordHistoryOverride = std::move(record); }

    // Queues the session's photos not queued yet (compared by cleaned absolute path), replacing
    // the queue unless `append`; returns how many. Nothing while running or for an empty session.
    int enqueue(const std::shared_ptr<DesktopImageImportSession> &session, bool append);
    // The oldest kept session that staged `path`.
    std::shared_ptr<DesktopImageImportSession> inputSession(const QString &path) const;
    // Empties the queue and drops the sessions, the recipe, the summary and the error; nothing while running.
    void clear() override;
    // Processes every queued photo without output with `recipe`; nothing while running, with
    // nothing to do, or (an error shown) without a history.
    void startRun(const Recipe &recipe);
    // Runs again with the recipe of the last run, else with the handed-over one; nothing without either.
    void retryRun() override;
    void cancelRun() override;

    const std::optional<Recipe> &recipeSnapshot() const { return m_recipeSnapshot; }
    qint64 totalBytes() const;
    bool canRetry() const;
    // The recipe the studio's own start would use, handed over as its screen goes, so the
    // photos it queued can still be run from elsewhere; dropped by clear() and the next run.
    void setHandedOverRecipe(const Recipe &recipe);
    const std::optional<Recipe> &handedOverRecipe() const { return m_handedOverRecipe; }
    // Whether retryRun() has a recipe and something to run.
    bool canRunAgain() const;

protected:
    // Through the override when one is set; without a history, or when it fails, the notice says so.
    void recordOutputs(const QStringList &outputs) override;

private:
    struct Outcome
    {
        QUuid id;
        std::optional<QString> output;
        std::optional<QString> errorMessage;
        bool cancelled = false;
    };

    void applyProgress(const QUuid &runID, const QUuid &itemID, double value);
    void finish(const QList<Outcome> &results, bool cancelled);

    Process m_processOverride;
    Process m_builtInProcess;
    RecordHistory m_recordHistoryOverride;
    QList<std::shared_ptr<DesktopImageImportSession>> m_inputSessions;
    std::optional<Recipe> m_recipeSnapshot;
    std::optional<Recipe> m_handedOverRecipe;
    std::optional<QUuid> m_activeRunID;
    CancellationToken m_token;
};
