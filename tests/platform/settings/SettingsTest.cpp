/*
 * Checks that the settings store signals real changes only, that booleans survive being written
 * and read again, and that a notification reaches an observer by name for as long as its context
 * lives. Settings::standard() and NotificationCenter::defaultCenter() are shared by the whole
 * process, so the tests set up the keys and observers they depend on. Settings::useFile() chooses
 * the file behind the standard settings, and calling it again for the same path forces a fresh
 * read.
 */
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"

TEST(Settings, EmitsOneSignalPerChangedKeyAndNoneForTheSameValue)
{
    Settings &settings = Settings::standard();
    // Clears the key before the spy is attached, so that setting "de" is a change and a signal
    // from this removal isn't counted.
    settings.remove(QStringLiteral("app.language"));
    QSignalSpy spy(&settings, &Settings::valueChanged);

    settings.setValue(QStringLiteral("app.language"), QStringLiteral("de"));
    settings.setValue(QStringLiteral("app.language"), QStringLiteral("de"));
    settings.setValue(QStringLiteral("app.interface.text.size"), QStringLiteral("large"));
    settings.remove(QStringLiteral("app.language"));
    settings.remove(QStringLiteral("app.language"));

    // Five calls give three signals: the first "de", the text size and the first removal. The
    // repeated "de" and the second removal change nothing. The count needs the text size not to be
    // "large" already.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("app.language"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("app.interface.text.size"));
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("app.language"));
    EXPECT_EQ(settings.string(QStringLiteral("app.language"), QStringLiteral("system")), QStringLiteral("system"));
}

TEST(Settings, BooleansSurviveTheFileAndReadBackAsBooleans)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    Settings::useFile(path);
    Settings::standard().setValue(QStringLiteral("mac.menubar.enabled"), true);
    // Written out before the reopening, which could otherwise miss a value held only in memory. An
    // ini file holds text, so the boolean has to be recognised from it again.
    Settings::standard().sync();
    Settings::useFile(path); // reopen from disk
    EXPECT_TRUE(Settings::standard().boolean(QStringLiteral("mac.menubar.enabled")));
    EXPECT_FALSE(Settings::standard().boolean(QStringLiteral("absent.key")));
    // An absent key gives the caller's default, which is false when none is passed.
    EXPECT_TRUE(Settings::standard().boolean(QStringLiteral("absent.key"), true));
}

TEST(NotificationCenter, DeliversOnlyTheObservedNameUntilTheContextDies)
{
    QStringList received;
    {
        QObject context;
        NotificationCenter::defaultCenter().observe(
            NotificationCenter::openTool, &context, [&](const QVariant &object) { received << object.toString(); });
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("pdf-compress"));
        NotificationCenter::defaultCenter().post(QStringLiteral("Other"), QStringLiteral("ignored"));
    }
    // The context is gone by now, so this post must add nothing. No event loop runs between the
    // posts and the check, so the first post has to deliver before it returns.
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("after"));
    EXPECT_EQ(received, QStringList {QStringLiteral("pdf-compress")});
}
