/*
 * Starts `OrvantaApp` in the test process and checks what it does to its window, to files left by
 * an earlier process and to Qt's own texts. The application is built either with its history or
 * without one, in which case `setHistory()` fills the window later. Settings are changed through
 * the shared `Settings::standard()`, followed by `processEvents()` so that queued reactions run
 * before the checks. Message boxes are answered from a queue and then read back, and both lists
 * outlast a single test, so tests empty what they use.
 */
#include <QAction>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/OrvantaApp.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/home/MacDesktopRootView.h"
#include "features/conversion/batchrename/BatchRenameJournal.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/components/ProcessingResultCard.h"
#include "support/FakeOpener.h"
#include "support/RunningChild.h"
#include "support/TestEnvironment.h"

TEST(OrvantaApp, WindowFollowsLanguageAndTextSizeSettings)
{
    Settings &settings = Settings::standard();
    settings.setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    // With no stored size the standard one applies, which gives the font size and the checked menu
    // entry that the later steps compare with.
    settings.remove(QStringLiteral("app.interface.text.size"));

    ProcessingHistoryStore history(ProcessingHistoryStore::defaultDatabasePath());
    OrvantaApp app(*qApp, history);
    app.show();
    ASSERT_NE(app.window(), nullptr);
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Tandrel"));
    const qreal standardSize = QApplication::font().pointSizeF();
    // The Text Size menu lists each size once and checks the one in use.
    const auto checkedSizes = [&] {
        QStringList texts;
        QStringList checked;
        auto *menu = app.window()->findChild<QMenu *>(QStringLiteral("menu.text-size"));
        EXPECT_NE(menu, nullptr);
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(texts.contains(action->text())) << action->text().toStdString();
            texts << action->text();
            if (action->isCheckable() && action->isChecked())
                checked << action->objectName();
        }
        return checked;
    };
    EXPECT_EQ(checkedSizes(), QStringList {QStringLiteral("menu.text-size.standard")});

    settings.setValue(QStringLiteral("app.interface.text.size"), QStringLiteral("extraLarge"));
    QCoreApplication::processEvents();
    EXPECT_GT(QApplication::font().pointSizeF(), standardSize);
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(checkedSizes(), QStringList {QStringLiteral("menu.text-size.extraLarge")});

    // A value that names no known size falls back to the standard one, so the font returns to
    // exactly the size measured at the start.
    settings.setValue(QStringLiteral("app.interface.text.size"), QStringLiteral("huge"));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), standardSize);

    settings.setValue(QStringLiteral("app.language"), QStringLiteral("ja"));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Tandrel"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    settings.remove(QStringLiteral("app.language"));
}

// The window can be shown before the database is open. `setHistory()` must then put the root view
// into that same window, so a person sees one window throughout.
TEST(OrvantaApp, TheWindowShownBeforeTheHistoryIsTheOneItFills)
{
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    OrvantaApp app(*qApp);
    app.show();
    QMainWindow *shown = app.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Tandrel"));
    // Until the history arrives the window has its title but no root view.
    EXPECT_EQ(shown->findChild<MacDesktopRootView *>(), nullptr);

    ProcessingHistoryStore history(ProcessingHistoryStore::defaultDatabasePath());
    app.setHistory(history);
    EXPECT_EQ(app.window(), shown);
    auto *root = shown->findChild<MacDesktopRootView *>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shown->centralWidget(), root);
    QCoreApplication::processEvents();
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(shown->findChild<QMenu *>(QStringLiteral("menu.file")));
    Settings::standard().remove(QStringLiteral("app.language"));
}

// A suite of its own: the analytics service lives for the whole process.
TEST(OrvantaAppForeground, TheStretchInTheForegroundStartsOnceTheWindowIsPainted)
{
    OrvantaApp app(*qApp);
    app.show();
    UsageAnalyticsService &analytics = UsageAnalyticsService::shared();
    // No events have run since `show()`, so nothing can have been painted yet.
    EXPECT_FALSE(analytics.foreground) << "not while the window maps";
    // Polls up to 500 times with 10 ms between, about five seconds, and stops as soon as the flag
    // is set.
    for (int i = 0; i < 500 && !analytics.foreground; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(analytics.foreground);
    // No event loop runs between hiding and the check, so the flag has to fall within the call
    // itself.
    app.window()->hide();
    EXPECT_FALSE(analytics.foreground) << "after the first frame, at once";
}

TEST(OrvantaApp, ABatchRenameCutShortIsUndoneAtStartAndToldOnce)
{
    // A batch that moved one file of two before the process died.
    QTemporaryDir folder;
    // The two lists are paired by position: a.txt goes to R-a.txt and b.txt to R-b.txt.
    const QStringList from {folder.filePath(QStringLiteral("a.txt")), folder.filePath(QStringLiteral("b.txt"))};
    const QStringList to {folder.filePath(QStringLiteral("R-a.txt")), folder.filePath(QStringLiteral("R-b.txt"))};
    for (const QString &path : from)
        QFile(path).open(QIODevice::WriteOnly);
    // The journal names both moves while only the first is carried out below. The folder then
    // holds R-a.txt and b.txt, and recovery has to move the first back and leave the second alone.
    BatchRenameJournal().write(BatchRenameJournal::movesOf(from, to));
    ASSERT_TRUE(QFile::rename(from.first(), to.first()));

    ProcessingHistoryStore history(ProcessingHistoryStore::defaultDatabasePath());
    // Drops boxes recorded by earlier tests, which would otherwise be counted in the first pass.
    MessageBoxes::takeAnsweredBoxes();
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start);
        // The queued answer closes the box without a person. It is queued for both starts,
        // although only the first is expected to use it.
        MessageBoxes::queueAnswer(QMessageBox::Ok);
        {
            // The block ends the application, so the second pass is a start of its own with the
            // same folder and history.
            OrvantaApp app(*qApp, history);
            QCoreApplication::processEvents();
        }
        const QList<MessageBoxes::Shown> shown = MessageBoxes::takeAnsweredBoxes();
        if (start == 1) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().text, AppLocalization::string(QStringLiteral("batch-rename.recovered")));
        } else {
            EXPECT_TRUE(shown.isEmpty()) << "told once";
        }
        QStringList names = QDir(folder.path()).entryList(QDir::Files);
        names.sort();
        EXPECT_EQ(names, (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    }
    // The answer queued for the second start was left unused.
    EXPECT_EQ(MessageBoxes::queuedAnswerCount(), 1);
    // This box uses up the leftover answer, and the call after it drops the record of the box, so
    // the next test finds both lists empty.
    MessageBoxes::show(nullptr, QMessageBox::Information, {}, {});
    MessageBoxes::takeAnsweredBoxes();
}

TEST(OrvantaApp, StalePartialOutputsAreSweptAtStart)
{
    const QString outputs = FileExportService::liveDirectoryPath();
    ASSERT_TRUE(QDir().mkpath(outputs));
    // This name and the next have the same form, so only the age of the files tells them apart.
    // The third file carries the mark of a process that has ended and goes although it is new.
    const QString stale = QDir(outputs).filePath(QStringLiteral(".video-1.mp4.00112233445566778899aabbccddeeff.part"));
    const QString fresh = QDir(outputs).filePath(QStringLiteral(".video-2.mp4.ffeeddccbbaa99887766554433221100.part"));
    // A writer that is gone: its partial goes at once.
    const QString goneMark = goneProcessMark();
    ASSERT_FALSE(goneMark.isEmpty());
    const QString writerGone = QDir(outputs).filePath(
        QStringLiteral(".video-3.mp4.00112233445566778899aabbccddeeff.") + goneMark + QStringLiteral(".part"));
    for (const QString &path : {stale, fresh, writerGone})
        QFile(path).open(QIODevice::WriteOnly);
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    QFile old(stale);
    // The time can only be set through an open file. It is set after the files are created, since
    // creating them stamps them with the current time.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    old.close();

    ProcessingHistoryStore history(ProcessingHistoryStore::defaultDatabasePath());
    OrvantaApp app(*qApp, history);
    // The sweep need not be done when the constructor returns, so both files get up to ten seconds
    // to disappear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(stale) && !QFileInfo::exists(writerGone); }, 10'000));
    EXPECT_TRUE(QFileInfo::exists(fresh)) << "a partial of a run under way is kept";
    // The outputs directory is shared with other tests, so the file that was kept is removed by
    // hand.
    QFile::remove(fresh);
}

TEST(OrvantaApp, QtsOwnButtonsSpeakTheChosenLanguage)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    // A new box is built on each call because its button takes its text from the translation in
    // force at that moment. The ampersand in the text marks the shortcut letter.
    const auto yes = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    };
    Settings &settings = Settings::standard();
    settings.setValue(QStringLiteral("app.language"), QStringLiteral("de"));
    {
        OrvantaApp app(*qApp);
        EXPECT_EQ(yes(), QStringLiteral("&Ja"));
        // A change of language while the application runs.
        struct Case
        {
            const char *language;
            QString yes;
        };
        // The list ends in German on purpose of the last check: the application goes while the
        // buttons are not English, so "&Yes" afterwards shows that its translation was withdrawn.
        for (const Case &c : {Case {"fr", QStringLiteral("&Oui")}, Case {"en", QStringLiteral("&Yes")},
                 Case {"zh-Hans", QStringLiteral("是(&Y)")}, Case {"de", QStringLiteral("&Ja")}}) {
            settings.setValue(QStringLiteral("app.language"), QString::fromLatin1(c.language));
            QCoreApplication::processEvents();
            EXPECT_EQ(yes(), c.yes) << c.language;
        }
    }
    // Without the application object, Qt speaks English again.
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
    settings.remove(QStringLiteral("app.language"));
}

// A suite of its own: no session bus may answer for a file manager in its process.
TEST(ShowInFolder, AnOpenerThatCannotShowTheFolderIsToldInAMessage)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    OrvantaApp app(*qApp);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("result.png"));
    ProcessingResultCard card({output}, QStringLiteral("Done"));
    card.show();
    auto *reveal = card.findChild<QAbstractButton *>(QStringLiteral("result-reveal-finder"));
    ASSERT_NE(reveal, nullptr);
    // xdg-open without a handler: a line on standard error and status 3; and no opener at all.
    for (const bool present : {true, false}) {
        // The fake opener lasts for one pass. With `present` false the pass covers a system that
        // has no opener.
        const FakeOpener opener(3, "xdg-open: no method available for opening", present);
        MessageBoxes::takeAnsweredBoxes();
        MessageBoxes::queueAnswer(QMessageBox::Ok);
        // Pressed through the accessibility interface, the way a screen reader does it.
        QAccessible::queryAccessibleInterface(reveal)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QList<MessageBoxes::Shown> shown;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // `takeAnsweredBoxes()` empties the list it returns, so each poll adds to `shown`;
                // assigning instead could lose a box.
                shown += MessageBoxes::takeAnsweredBoxes();
                return !shown.isEmpty();
            },
            TestEnvironment::eventWaitMs));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().title, QStringLiteral("Cannot Show in Folder"));
        EXPECT_TRUE(shown.first().text.contains(dir.path())) << shown.first().text.toStdString();
        // Only an opener that exists can record the folder it was given.
        if (present) {
            EXPECT_EQ(opener.opened(), QStringList {dir.path()});
        }
    }
    Settings::standard().remove(QStringLiteral("app.language"));
}
