#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into `received` on the thread that created the object, so the
// application ends through its event loop instead of dying where it stands. One instance per
// process; the default handlers come back when it is destroyed.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
