#include "features/conversion/localtransfer/WindowScenePhase.h"

#include <QEvent>
#include <QGuiApplication>

WindowScenePhase::WindowScenePhase(QWidget *screen)
    : QObject(screen)
    , m_screen(screen)
{
    screen->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
}

void WindowScenePhase::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT changed(phase);
}

bool WindowScenePhase::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_screen && (type == QEvent::Show || type == QEvent::ParentChange))
        follow();
    else if (watched == m_window && (type == QEvent::WindowStateChange || type == QEvent::Hide || type == QEvent::Show))
        update();
    return QObject::eventFilter(watched, event);
}

void WindowScenePhase::follow()
{
    QWidget *window = m_screen ? m_screen->window() : nullptr;
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window && m_window != m_screen)
            m_window->installEventFilter(this);
    }
    update();
}

void WindowScenePhase::update()
{
    const auto state = QGuiApplication::applicationState();
    const bool suspended = state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden;
    const bool shown = m_window && m_window->isVisible() && !m_window->isMinimized();
    setPhase(shown && !suspended ? Phase::active : Phase::background);
}

#include "moc_WindowScenePhase.cpp"
