#pragma once

#include <QWidget>

#include "shared/mactasks/BatchTaskModel.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;

// One queued file of a batch: name and size, its progress bar, its status and what it achieved.
class BatchQueueRow final : public QWidget
{
    Q_OBJECT

public:
    // Child names start with `objectName` ("<name>.name", ".size", ".progress", ".status", ".saved").
    BatchQueueRow(const BatchItem &item, const QString &objectName, int statusWidth, QWidget *parent = nullptr);

    void display(const BatchItem &item);

    // Shows `queue` in `rows`, one row and a divider per item: the rows are updated in place while
    // they show the same items, else made anew.
    static void showQueue(
        QVBoxLayout *rows, const QList<BatchItem> &queue, const QString &objectName, int statusWidth, QWidget *parent);

    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *savedLabel() const { return m_saved; }

private:
    QLabel *m_name;
    QLabel *m_size;
    QProgressBar *m_progress;
    QLabel *m_status;
    QLabel *m_saved;
};
