#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// One queued input of a batch.
struct MacBatchItem
{
    QUuid id = QUuid::createUuid();
    QString path;
    qint64 size = 0;
    std::optional<QString> output;
    double progress = 0.0;
    QString status;
    // What the finished item achieved, such as the space saved.
    std::optional<QString> savedText;

    bool operator==(const MacBatchItem &) const = default;
};

// The shape shared by the three long-running batch models: an ordered queue,
// a running flag, cancel and clear. Lives on the GUI thread.
class MacBatchTaskModel : public QObject
{
    Q_OBJECT

public:
    const QList<MacBatchItem> &queue() const { return m_queue; }
    bool isRunning() const { return m_isRunning; }
    bool isCancellationRequested() const { return m_cancelRequested; }

    // Output paths of the items that have one, in queue order.
    QStringList outputs() const;

    // Asks a running batch to stop; in-progress items show "cancelling".
    // Returns at once; `isRunning` turns false when the run has wound down.
    virtual void cancelRun();
    // Empties the queue; does nothing while a run is going.
    virtual void clear();

    // An engine marks its run: `onCancel` is called once by the first
    // cancelRun() of the run; endRun() marks the run wound down.
    void beginRun(std::function<void()> onCancel);
    void endRun();

Q_SIGNALS:
    void queueChanged();
    void runningChanged(bool running);

protected:
    explicit MacBatchTaskModel(QObject *parent = nullptr);

    void setRunning(bool running);
    // Gives every item without output progress 0 and the queued status, at the start of a run;
    // returns their indices in queue order.
    QList<qsizetype> requeueUnfinished();
    QList<MacBatchItem> m_queue;

private:
    bool m_isRunning = false;
    bool m_cancelRequested = false;
    std::function<void()> m_onCancel;
};
