#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"

class MacSecurityScopedAccess;

// One queued input of a batch.
struct BatchItem
{
    QUuid id = QUuid::createUuid();
    QString path;
    qint64 size = 0;
    std::optional<QString> output;
    double progress = 0.0;
    QString status;
    // What the finished item achieved, such as the space saved.
    std::optional<QString> savedText;

    bool operator==(const BatchItem &) const = default;
};

// The shape shared by the three long-running batch models: an ordered queue, the lanes of the
// next run, a running flag, cancel and clear, and the summary, first output and error of the
// last run. Lives on the GUI thread.
class BatchTaskModel : public QObject
{
    Q_OBJECT

public:
    // The candidates a batch accepts, given the paths already queued.
    using FileFilter = std::function<QStringList(const QStringList &candidates, const QStringList &queued)>;

    ~BatchTaskModel() override;

    const QList<BatchItem> &queue() const { return m_queue; }
    bool isRunning() const { return m_isRunning; }
    bool isCancellationRequested() const { return m_cancelRequested; }

    // Output paths of the items that have one, in queue order.
    QStringList outputs() const;
    // True when some item has no output yet.
    bool hasUnfinished() const;

    // Adds the files the model's filter accepts, holding access to each; does not start a run.
    // Nothing for a model without a filter.
    void enqueue(const QStringList &paths);

    // Asks a running batch to stop; in-progress items show "cancelling".
    // Returns at once; `isRunning` turns false when the run has wound down.
    virtual void cancelRun();
    // Empties the queue, releases the inputs and drops the summary, first output and notice;
    // nothing while running. Keeps the error.
    virtual void clear();
    // Runs the unfinished items again with the settings of the next run, as the task center's
    // retry does.
    virtual void retryRun() = 0;

    int laneCount() const { return m_laneCount; }
    void setLaneCount(int count);

    const std::optional<QString> &summaryText() const { return m_summaryText; }
    const std::optional<QString> &firstOutputURL() const { return m_firstOutputURL; }
    // The last run's error, shown in the language of the moment.
    const std::optional<ProcessingError> &error() const { return m_error; }
    void setError(const std::optional<ProcessingError> &error);
    // Said beside the last run's outputs, which stand: the history could not record them.
    const std::optional<ProcessingError> &resultNotice() const { return m_resultNotice; }

    ProcessingHistoryStore *modelContext() const { return m_modelContext; }
    void setModelContext(ProcessingHistoryStore *history) { m_modelContext = history; }

    // An engine marks its run: `onCancel` is called once by the first
    // cancelRun() of the run; endRun() marks the run wound down.
    void beginRun(std::function<void()> onCancel);
    void endRun();

    // An item's status at `fraction` (not finite counts as 0, held within 0 to 1): the whole
    // percent followed by "%".
    static QString percentText(double fraction);

Q_SIGNALS:
    void queueChanged();
    void runningChanged(bool running);
    // Settings, summary, first output, error or notice changed.
    void stateChanged();

protected:
    // Makes a text in the language of the moment; kept, so a language switch makes it again.
    using TextMaker = std::function<QString()>;

    // `toolID` names the tool in the history; `filter` chooses what enqueue() accepts.
    BatchTaskModel(QString toolID, FileFilter filter, QObject *parent = nullptr);

    // The item's status, what it achieved (none without a maker) and the summary, each made now
    // and again after every language switch.
    void setStatus(BatchItem &item, TextMaker make);
    void setSavedText(BatchItem &item, TextMaker make);
    void setSummary(TextMaker make);
    // A text that reads the same in every language, or one that came already made.
    static TextMaker fixed(const QString &text);

    void setRunning(bool running);
    // Appends an item for `path` with the queued status.
    void appendItem(const QString &path);
    // Gives every item without output progress 0 and the queued status, at the start of a run;
    // returns their indices in queue order.
    QList<qsizetype> requeueUnfinished();
    // Starts a run's bookkeeping: drops the last summary, error, notice and first output and requeues
    // the unfinished items, whose indices it returns.
    QList<qsizetype> prepareRun();
    // The queued item whose path names the same file, or -1.
    qsizetype indexOf(const QString &path) const;
    qsizetype indexOf(const QUuid &id) const;
    // Shows `fraction` as the progress and percent of item `index`.
    void showProgress(qsizetype index, double fraction);
    // Shows an item done: its output, full progress, `status` and what it achieved.
    void markSucceeded(BatchItem &item, const QString &output, TextMaker status, TextMaker savedText = {});
    // Shows an item that did not finish: progress 0, the cancelled text or its error.
    void markUnfinished(BatchItem &item, bool cancelled, const std::optional<QString> &error,
        const std::optional<ProcessingError> &failure = std::nullopt);
    // Records a run's new outputs in the history under the model's tool; a failure becomes the
    // notice.
    virtual void recordOutputs(const QStringList &outputs);
    // The tool the history records the outputs under.
    const QString &toolID() const { return m_toolID; }
    // Ends a run whose new outputs are `outputs` (in queue order): keeps the first, records them,
    // announces the queue and state and marks the run wound down.
    void finishRun(const QStringList &outputs);

    QList<BatchItem> m_queue;
    std::optional<QString> m_summaryText;
    std::optional<QString> m_firstOutputURL;
    std::optional<ProcessingError> m_error;
    std::optional<ProcessingError> m_resultNotice;

private:
    struct ItemTexts
    {
        TextMaker status;
        TextMaker saved;
    };

    // Makes every kept text again, in the language now chosen.
    void retranslate();

    QHash<QUuid, ItemTexts> m_itemTexts;
    TextMaker m_summaryMaker;
    QString m_toolID;
    FileFilter m_filter;
    bool m_isRunning = false;
    bool m_cancelRequested = false;
    int m_laneCount = 2;
    std::function<void()> m_onCancel;
    QPointer<ProcessingHistoryStore> m_modelContext;
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> m_inputAccess;
};
