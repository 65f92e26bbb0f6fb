#pragma once

#include <QFont>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QApplication;
class QMainWindow;
class ProcessingHistoryStore;

// The application object: look, settings observation and the main window.
class OrvantaApp final : public QObject
{
    Q_OBJECT

public:
    OrvantaApp(QApplication &application, ProcessingHistoryStore &history);
    ~OrvantaApp() override;

    // The user's history store; null, with the reason printed, when it cannot be opened.
    static std::unique_ptr<ProcessingHistoryStore> openHistory();

    void show();
    // Brings the window forward and handles each URL in order.
    void open(const QList<QUrl> &urls);
    QMainWindow *window() const { return m_window.get(); }
    ProcessingHistoryStore &history() const { return m_history; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTextSize();
    void buildWindow();
    void buildMenus(QMainWindow &window);
    void runStartupTasks();
    // Once per start: repairs what a crash of the last run left (an unfinished batch rename,
    // partial outputs) and tells the user what was undone.
    void recoverInterruptedWork();

    QApplication &m_application;
    ProcessingHistoryStore &m_history;
    QFont m_baseFont;
    std::unique_ptr<QMainWindow> m_window;
    std::function<void()> m_requestTermination;
};
