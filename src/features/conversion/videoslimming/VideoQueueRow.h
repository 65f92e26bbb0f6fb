#pragma once

#include <QWidget>

#include "shared/mactasks/MacBatchTaskModel.h"

class QLabel;
class QProgressBar;

// One queued video: name and size, its progress bar, its status and the space it saved.
class VideoQueueRow final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoQueueRow(const MacBatchItem &item, QWidget *parent = nullptr);

    void display(const MacBatchItem &item);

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
