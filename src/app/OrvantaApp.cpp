#include "app/OrvantaApp.h"

#include <QApplication>
#include <QMainWindow>
#include <QStyleFactory>
#include <QWidget>

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/AppTheme.h"

OrvantaApp::OrvantaApp(QApplication &application, ProcessingHistoryStore &history)
    : m_application(application)
    , m_history(history)
    , m_baseFont(QApplication::font())
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(AppTheme::lightPalette());
    applyTextSize();

    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == AppLocalization::languageSettingKey || key == AppInterfaceTextSizes::settingKey) {
            applyTextSize();
            buildWindow();
        }
    });
    buildWindow();
}

OrvantaApp::~OrvantaApp() = default;

void OrvantaApp::applyTextSize()
{
    const auto size = AppInterfaceTextSizes::effective(AppInterfaceTextSizes::storedValue());
    QFont font = m_baseFont;
    font.setPointSizeF(m_baseFont.pointSizeF() * AppInterfaceTextSizes::fontScale(size));
    QApplication::setFont(font);
}

void OrvantaApp::buildWindow()
{
    const bool wasVisible = m_window && m_window->isVisible();
    const QRect geometry = m_window ? m_window->geometry() : QRect();

    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("main-window"));
    window->setWindowTitle(AppLocalization::string(QStringLiteral("Tandrel")));
    window->setMinimumSize(900, 600);
    auto *content = new QWidget(window.get());
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, AppTheme::canvas());
    content->setPalette(palette);
    window->setCentralWidget(content);

    if (geometry.isValid())
        window->setGeometry(geometry);
    else
        window->resize(1200, 800);
    m_window = std::move(window);
    if (wasVisible)
        m_window->show();
}

void OrvantaApp::show()
{
    m_window->show();
}
