#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "features/health/HealthReminderDraft.h"

class HealthReminderScheduler;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QVBoxLayout;

// The sheet that makes a new reminder or changes one; it stores nothing itself.
class HealthReminderEditor final : public QDialog
{
    Q_OBJECT

public:
    HealthReminderEditor(const std::optional<HealthReminder> &reminder,
        std::function<void(const HealthReminder &)> onSave, QWidget *parent = nullptr);

    const HealthReminderDraft &draft() const { return m_draft; }
    // The save button: hands the reminder over and closes.
    void save();

private:
    void refreshDays();

    HealthReminderDraft m_draft;
    std::function<void(const HealthReminder &)> m_onSave;
    QCheckBox *m_everyDay = nullptr;
    QWidget *m_days = nullptr;
    QButtonGroup *m_dayButtons = nullptr;
};

// The reminders of the health log: each with its time, repeat days, a switch and delete; the
// editor for a new or a tapped one; the notice when notifications are not allowed.
class HealthReminderCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthReminderCard(HealthReminderScheduler &scheduler, QWidget *parent = nullptr);

    HealthReminderEditor *editor() const { return m_editor; }
    // Opens the editor for `reminder`, or for a new one.
    void openEditor(const std::optional<HealthReminder> &reminder);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QWidget *row(const HealthReminder &reminder, QWidget *parent);

    HealthReminderScheduler &m_scheduler;
    QWidget *m_permission = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_error = nullptr;
    QPointer<HealthReminderEditor> m_editor;
};
