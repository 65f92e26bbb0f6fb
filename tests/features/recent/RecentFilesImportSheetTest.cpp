// The import-from-history sheet over a real store and real files.
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/settings/Settings.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/RecentFilesImportSheet.h"
#include "support/ScreenFixture.h"

namespace {

// Builds import sheets over a history store and files in a temporary folder, and keeps what the
// sheets hand to their callback. A test first records files with add, whose minutes argument
// decides the newest-first order, then creates a sheet that accepts only pdf, in single or
// multiple mode. Widgets are found by object name and clicked, and settle lets the resulting
// events run before anything is checked. Each hand-over lands in imports, so a test can check both
// how often the callback ran and what it received.
class ImportSheet : public ScreenFixture
{
protected:
    // One inner list per callback call: size() counts the hand-overs, and the inner list keeps the
    // order in which the sheet gave the records.
    QList<QList<ProcessedItem>> imports;
    QDateTime base = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    // The settings outlive a single test, so the language is removed again and does not leak into
    // the next one.
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    QString add(const QString &name, int minutes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        file.close();
        m_history->record({path}, QStringLiteral("pdf-compress"), base.addSecs(minutes * 60), false);
        return path;
    }
    std::unique_ptr<RecentFilesImportSheet> sheet(bool multiple)
    {
        auto made = std::make_unique<RecentFilesImportSheet>(*m_history, QSet<QString> {QStringLiteral("pdf")},
            multiple, [this](const QList<ProcessedItem> &items) { imports << items; });
        settle();
        return made;
    }
    // Processing events does not by itself delete objects passed to deleteLater, so those
    // deletions are sent explicitly. Several rounds are run because handling one event can post
    // another.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QStringList names(const QList<ProcessedItem> &items)
    {
        QStringList list;
        for (const ProcessedItem &item : items)
            list << item.fileName;
        return list;
    }
};

} // namespace

TEST_F(ImportSheet, ListsAllowedExtensionsNewestFirstAndPrunesMissingFiles)
{
    add(QStringLiteral("REPORT.PDF"), 1);
    add(QStringLiteral("b.png"), 2);
    add(QStringLiteral("a.pdf"), 3);
    // Recorded last, so it would head the list if the sheet did not drop records whose file is
    // missing.
    const QString gone = add(QStringLiteral("gone.pdf"), 4);
    QFile::remove(gone);
    auto made = sheet(false);
    EXPECT_EQ(names(made->filteredItems()), (QStringList {QStringLiteral("a.pdf"), QStringLiteral("REPORT.PDF")}));
    // Four files were recorded. The png stays in the store although the sheet hides it; only the
    // record without a file goes, which leaves 3.
    EXPECT_EQ(m_history->items().size(), 3) << "the missing file's record was removed";
    EXPECT_EQ(made->findChildren<QPushButton *>(QStringLiteral("import-sheet-row")).size(), 2);
    EXPECT_EQ(made->findChild<QPushButton *>(QStringLiteral("import-sheet-confirm")), nullptr);
}

TEST_F(ImportSheet, FilterByLowerCasedExtension)
{
    struct Case
    {
        QSet<QString> allowed;
        QStringList expected;
    };
    auto item = [](const char *path) {
        ProcessedItem i;
        i.filePath = QString::fromUtf8(path);
        i.fileName = i.filePath.section(QLatin1Char('/'), -1);
        return i;
    };
    const QList<ProcessedItem> items {item("/x/a.pdf"), item("/x/B.PdF"), item("/x/noext"), item("/x/c.png")};
    // The order of the input is kept and B.PdF matches pdf. The null extension admits only the
    // file without one, and an empty set admits nothing instead of everything.
    const Case cases[] = {
        {{QStringLiteral("pdf")}, {QStringLiteral("a.pdf"), QStringLiteral("B.PdF")}},
        {{QString()}, {QStringLiteral("noext")}},
        {{}, {}},
        {{QStringLiteral("png"), QStringLiteral("pdf")},
            {QStringLiteral("a.pdf"), QStringLiteral("B.PdF"), QStringLiteral("c.png")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(RecentFilesImportSheet::filtered(items, c.allowed)), c.expected);
}

TEST_F(ImportSheet, SingleSelectionHandsOverOneRecordAndCloses)
{
    add(QStringLiteral("a.pdf"), 1);
    add(QStringLiteral("b.pdf"), 2);
    auto made = sheet(false);
    made->show();
    auto rows = made->findChildren<QPushButton *>(QStringLiteral("import-sheet-row"));
    ASSERT_EQ(rows.size(), 2);
    // Rows run newest first, so the last one is a.pdf, recorded a minute before b.pdf. In single
    // mode this click alone hands the record over and hides the sheet.
    rows.last()->click();
    settle();
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(names(imports.first()), QStringList {QStringLiteral("a.pdf")});
    EXPECT_FALSE(made->isVisible());
}

TEST_F(ImportSheet, MultipleSelectionHandsOverNewestFirst)
{
    const QString older = add(QStringLiteral("REPORT.PDF"), 1);
    const QString newer = add(QStringLiteral("a.pdf"), 2);
    auto made = sheet(true);
    auto *confirm = made->findChild<QPushButton *>(QStringLiteral("import-sheet-confirm"));
    ASSERT_NE(confirm, nullptr);
    // With nothing ticked there is nothing to import, so the button starts disabled and becomes
    // usable once records are activated.
    EXPECT_FALSE(confirm->isEnabled());
    // Ticked oldest first.
    for (const ProcessedItem &item : {made->filteredItems().last(), made->filteredItems().first()})
        made->activate(item);
    EXPECT_EQ(confirm->text(), AppLocalization::format(QStringLiteral("tool.import-from-recent.confirm"), {2}));
    EXPECT_TRUE(confirm->isEnabled());
    confirm->click();
    settle();
    ASSERT_EQ(imports.size(), 1);
    // The result follows the list's order and not the order of ticking: REPORT.PDF was ticked
    // first but comes last.
    EXPECT_EQ(names(imports.first()), (QStringList {QStringLiteral("a.pdf"), QStringLiteral("REPORT.PDF")}));
    EXPECT_EQ(imports.first().first().filePath, newer);
    EXPECT_EQ(imports.first().last().filePath, older);
}

TEST_F(ImportSheet, EmptyStateRescansAndCancelCallsNothing)
{
    // Created while the history is empty. The file added below reaches this open sheet through its
    // rescan button.
    auto made = sheet(false);
    EXPECT_NE(made->findChild<QWidget *>(QStringLiteral("import-sheet-empty")), nullptr);
    add(QStringLiteral("late.pdf"), 1);
    made->findChild<QPushButton *>(QStringLiteral("import-sheet-rescan"))->click();
    settle();
    EXPECT_EQ(made->filteredItems().size(), 1);
    made->findChild<QPushButton *>(QStringLiteral("import-sheet-cancel"))->click();
    // The sheet holds one importable file at this point, so the empty list shows that cancelling
    // skips the callback altogether instead of passing an empty selection.
    EXPECT_TRUE(imports.isEmpty());

    ImportFromRecentButton button(QColor(Qt::blue));
    EXPECT_EQ(button.objectName(), QStringLiteral("import-from-recent-action"));
    EXPECT_EQ(button.accessibleName(), AppLocalization::string(QStringLiteral("tool.import-from-recent")));
}
