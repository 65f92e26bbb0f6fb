#pragma once

#include <QFont>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QMainWindow;
class ProcessingHistoryStore;

// The application object: look, settings observation and the main window.
class OrvantaApp final : public QObject
{
    Q_OBJECT

public:
    // Look, settings observation and an empty main window, shown by show() before the history
    // is opened; setHistory() then builds what the window holds.
    explicit OrvantaApp(QApplication &application);
    OrvantaApp(QApplication &application, ProcessingHistoryStore &history);
    ~OrvantaApp() override;

    // The user's history store; null, with the reason printed, when it cannot be opened.
    static std::unique_ptr<ProcessingHistoryStore> openHistory();

    // Once, with the store open: builds the window's content and starts the work that needs it.
    void setHistory(ProcessingHistoryStore &history);
    // Maps the window at once, even when the main thread goes on working before the event loop.
    void show();
    // Brings the window forward and handles each URL in order.
    void open(const QList<QUrl> &urls);
    QMainWindow *window() const { return m_window.get(); }
    ProcessingHistoryStore &history() const { return *m_history; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTextSize();
    // Installs Qt's own translation for the chosen language, replacing the one before.
    void applyQtTranslation();
    // A new main window, with its content when the history is set.
    void buildWindow();
    void buildContent(QMainWindow &window);
    void buildMenus(QMainWindow &window);
    void runStartupTasks();
    // Runs `task` once the window's first frame is painted, so start-up work never delays it.
    void afterFirstFrame(std::function<void()> task);
    void runAfterFirstFrame();
    // Starts or ends a stretch in the foreground as the window's state now says.
    void noteForeground();
    // Once per start: repairs what a crash of the last run left (an unfinished batch rename,
    // partial outputs) and tells the user what was undone.
    void recoverInterruptedWork();

    QApplication &m_application;
    ProcessingHistoryStore *m_history = nullptr;
    QFont m_baseFont;
    std::unique_ptr<QMainWindow> m_window;
    std::function<void()> m_requestTermination;
    bool m_firstFramePainted = false;
    std::vector<std::function<void()>> m_afterFirstFrame;
    // How long the work that waits for the first frame waits at most after the window is shown.
    static constexpr int firstFrameWaitLimitMs = 1000;
};
