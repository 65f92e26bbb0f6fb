// The processing history screen's state without widgets, over a real history file and real files.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/recent/RecentItemsState.h"
#include "platform/settings/Settings.h"
#include "support/RaisedErrors.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

namespace {

// Drives RecentItemsState directly, with no screen around it, over files written to a temporary
// folder and recorded in the fixture's history. Tests record their files first, since the state is
// built over that history, then call the state's methods and watch its signals and its error
// channel. Rename and delete are checked in three places at once: the file on disk, the state's
// list and the errors raised. The later tests cover refusals, where the message must follow the
// interface language and the files must stay.
class RecentStateRecords : public ScreenFixture
{
protected:
    QDateTime base = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

    // Writes `name` and records it `minutes` after the base date.
    QString recorded(const QString &name, int minutes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file is 100 bytes, so expected storage totals are simply 100 times the number of
        // files present.
        file.write(QByteArray(100, 'x'));
        file.close();
        m_history->record({path}, QStringLiteral("zip-tool"), base.addSecs(minutes * 60), false);
        return path;
    }
    static QStringList recentStateNames(const QList<ProcessedItem> &items)
    {
        QStringList names;
        for (const ProcessedItem &item : items)
            names << item.fileName;
        return names;
    }
};

} // namespace

TEST_F(RecentStateRecords, ListsFiltersSelectsRenamesAndDeletes)
{
    const QString archive = recorded(QStringLiteral("old.zip"), 1);
    recorded(QStringLiteral("newest.pdf"), 30);
    const QString gone = recorded(QStringLiteral("gone.png"), 40);
    QFile::remove(gone);
    RecentItemsState state(*m_history);
    EXPECT_EQ(recentStateNames(state.availableItems()),
        (QStringList {QStringLiteral("newest.pdf"), QStringLiteral("old.zip")}))
        << "newest first, without the missing file";
    // Two files of 100 bytes remain; the removed gone.png adds nothing.
    EXPECT_EQ(state.storageSizes().total(), 200);

    // Attached after the state is built, so the single signal expected below belongs to the filter
    // change alone.
    QSignalSpy changes(&state, &RecentItemsState::changed);
    state.setSelectedFilter(ProcessedFileCategory::documents);
    EXPECT_EQ(recentStateNames(state.filteredItems()), QStringList {QStringLiteral("newest.pdf")});
    EXPECT_EQ(changes.size(), 1);
    state.setSelecting(true);
    // Selects only what the current filter shows: with documents chosen that is newest.pdf, and
    // old.zip stays unselected.
    state.setAllFilteredSelected(true);
    EXPECT_EQ(recentStateNames(state.selectedItems()), QStringList {QStringLiteral("newest.pdf")});
    state.setSelecting(false);
    EXPECT_TRUE(state.selectedFilePaths().isEmpty()) << "leaving selection mode clears the selection";
    state.setSelectedFilter(ProcessedFileCategory::all);

    QSignalSpy notices(&state, &RecentItemsState::notice);
    QSignalSpy failures(&state.errors(), &ErrorChannel::changed);
    // The last item is the oldest, old.zip. The name is given without an extension and the file
    // keeps its own, which makes it renamed.zip, still in its old place in the list.
    state.applyRename(state.availableItems().last(), QStringLiteral("renamed"));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_EQ(recentStateNames(state.availableItems()),
        (QStringList {QStringLiteral("newest.pdf"), QStringLiteral("renamed.zip")}));
    state.applyRename(state.availableItems().last(), QStringLiteral("a/b"));
    // The spy was already attached during the successful rename, so a count of 1 also shows that
    // the success raised no error.
    EXPECT_EQ(failures.size(), 1) << "a name with a folder in it is refused";

    // Held as a copy, because the list it came from changes with the deletion and the path is
    // still needed afterwards.
    const ProcessedItem first = state.availableItems().first();
    state.setSelecting(true);
    state.toggleSelection(first);
    // Only marks the items and returns how many there are; the files go with the call to
    // deletePendingItems.
    EXPECT_EQ(state.setPendingDeletion({first}), 1);
    state.deletePendingItems();
    EXPECT_FALSE(QFileInfo::exists(first.filePath));
    EXPECT_EQ(recentStateNames(state.availableItems()), QStringList {QStringLiteral("renamed.zip")});
    EXPECT_TRUE(state.selectedFilePaths().isEmpty()) << "a deleted file leaves the selection";
}

// A refused name is said in the language of the moment it is read, naming the taken file.
TEST_F(RecentStateRecords, ARefusedNameIsSaidInTheLanguageOfTheMoment)
{
    recorded(QStringLiteral("report.pdf"), 1);
    // Exists on disk but is never recorded, so the clash has to be found in the folder and not in
    // the history.
    QFile taken(m_folder.filePath(QStringLiteral("taken.pdf")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    RecentItemsState state(*m_history);
    struct Case
    {
        QString name;
        QString key;
        QVariantList arguments;
    };
    // The name "taken" becomes taken.pdf through the extension of report.pdf, and that full name
    // is what the message must contain.
    const Case cases[] = {
        {QStringLiteral("a/b"), QStringLiteral("recent.rename-invalid"), {}},
        {QStringLiteral("taken"), QStringLiteral("recent.rename-exists.format"), {QStringLiteral("taken.pdf")}},
    };
    for (const Case &c : cases) {
        // Set again in each round, because the loop over languages below leaves the setting on
        // German.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        state.applyRename(state.availableItems().first(), c.name);
        ASSERT_TRUE(state.errors().error()) << c.name.toStdString();
        // The error is copied once and read under three languages, so its text has to be put
        // together on each call and cannot be fixed when the error is raised.
        const ProcessingError error = *state.errors().error();
        const QString english = AppLocalization::format(c.key, c.arguments);
        EXPECT_EQ(error.errorDescription(), english) << c.name.toStdString();
        for (const char *language : {"zh-Hans", "de"}) {
            Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(language));
            // Guards the next comparison: if the translation fell back to English, both sides of
            // it would be equal and prove nothing.
            EXPECT_NE(error.errorDescription(), english) << c.name.toStdString() << " " << language;
            EXPECT_EQ(error.errorDescription(), AppLocalization::format(c.key, c.arguments))
                << c.name.toStdString() << " " << language;
        }
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
    EXPECT_EQ(state.availableItems().first().fileName, QStringLiteral("report.pdf"));
}

// A history file that refuses the change: the main line says the result could not be saved in the
// interface's language, the history file's own words only as the detail; the file stays.
TEST_F(RecentStateRecords, AHistoryThatRefusesARenameOrDeleteSaysItCouldNotBeSaved)
{
    const QString archive = recorded(QStringLiteral("old.zip"), 1);
    RecentItemsState state(*m_history);
    // Comes after the record is written and the state is built, so both of those still succeed and
    // only the later changes are refused.
    refuseHistoryChanges(m_folder.filePath(QStringLiteral("history.sqlite")));
    std::vector<ProcessingError> failures;
    onRaisedError(state.errors(), [&](const ProcessingError &e) { failures.push_back(e); });

    state.applyRename(state.availableItems().first(), QStringLiteral("renamed"));
    ASSERT_EQ(failures.size(), 1u);
    ProcessingError error = failures.back();
    EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    // Compared with a bare error of the same kind, which has no detail; the main line must
    // therefore not include the store's own words.
    EXPECT_EQ(error.errorDescription(), ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription());
    EXPECT_TRUE(error.detail().contains(QStringLiteral("refused"))) << error.detail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(archive));

    // The list still holds the item after the failed rename, so the delete is tried on the same
    // file and must raise a second error of its own.
    state.setPendingDeletion(state.availableItems());
    state.deletePendingItems();
    ASSERT_EQ(failures.size(), 2u);
    error = failures.back();
    EXPECT_EQ(error.errorDescription(), ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription());
    EXPECT_TRUE(error.detail().contains(QStringLiteral("refused"))) << error.detail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(state.availableItems().size(), 1);
}
