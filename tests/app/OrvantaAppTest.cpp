#include <QApplication>
#include <QMainWindow>
#include <QStyle>

#include <gtest/gtest.h>

#include "app/OrvantaApp.h"
#include "core/services/ProcessingHistoryStore.h"
#include "platform/settings/Settings.h"

TEST(OrvantaApp, WindowFollowsLanguageAndTextSizeSettings)
{
    Settings &settings = Settings::standard();
    settings.setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    settings.remove(QStringLiteral("app.interface.text.size"));

    ProcessingHistoryStore history(ProcessingHistoryStore::defaultDatabasePath());
    OrvantaApp app(*qApp, history);
    app.show();
    ASSERT_NE(app.window(), nullptr);
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Tandrel"));
    const qreal standardSize = QApplication::font().pointSizeF();

    settings.setValue(QStringLiteral("app.interface.text.size"), QStringLiteral("extraLarge"));
    QCoreApplication::processEvents();
    EXPECT_GT(QApplication::font().pointSizeF(), standardSize);
    EXPECT_TRUE(app.window()->isVisible());

    settings.setValue(QStringLiteral("app.interface.text.size"), QStringLiteral("huge"));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), standardSize);

    settings.setValue(QStringLiteral("app.language"), QStringLiteral("ja"));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Tandrel"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    settings.remove(QStringLiteral("app.language"));
}
