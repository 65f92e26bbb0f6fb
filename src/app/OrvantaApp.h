#pragma once

#include <QFont>
#include <QObject>

#include <memory>

class QApplication;
class QMainWindow;

// The application object: look, settings observation and the main window.
class OrvantaApp final : public QObject
{
    Q_OBJECT

public:
    explicit OrvantaApp(QApplication &application);
    ~OrvantaApp() override;

    void show();
    QMainWindow *window() const { return m_window.get(); }

private:
    void applyTextSize();
    void buildWindow();

    QApplication &m_application;
    QFont m_baseFont;
    std::unique_ptr<QMainWindow> m_window;
};
