#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The activity phase of the window showing a screen. A desktop window has no separate inactive
// phase: it is active while shown, focused or not, and in the background while minimized or
// hidden or while the application is suspended. Fed by the application's state and the
// window's own state; tests set the phase themselves.
class WindowScenePhase final : public QObject
{
    Q_OBJECT

public:
    enum class Phase { active, inactive, background };

    // Follows the window of `screen` once it has one.
    explicit WindowScenePhase(QWidget *screen);

    Phase phase() const { return m_phase; }
    // Changes the phase; `changed` is sent only when it differs.
    void setPhase(Phase phase);

Q_SIGNALS:
    void changed(WindowScenePhase::Phase phase);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void update();

    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_window;
    Phase m_phase = Phase::active;
};
