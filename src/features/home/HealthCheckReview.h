#pragma once

#include <QDialog>

class MacHealthCheckModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The review sheet of the health check: every proposed file with its folder kind, date and size,
// a tick per file, reveal, and the move of the ticked ones to the trash after a confirmation.
// Closes itself when a move it started has ended.
class HealthCheckReview final : public QDialog
{
    Q_OBJECT

public:
    explicit HealthCheckReview(MacHealthCheckModel &model, QWidget *parent = nullptr);

    void requestTrash();
    // Escape and the window's close button: refused while files are being moved.
    void reject() override;

private:
    void refresh();

    MacHealthCheckModel &m_model;
    QVBoxLayout *m_list = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_trash = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_wasCleaning = false;
};
