// The page list of the images-to-PDF screen over real staged sessions: the names it shows and
// the orders it makes.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/files/DesktopImageImportService.h"
#include "features/documents/imagestopdf/ImageToPDFPageList.h"
#include "support/TestEnvironment.h"

namespace {

// Stages small generated pictures through the real import service and checks the page list built
// from the resulting sessions. Staging copies the picks into a scratch folder in path order under
// numbered names, and the list shows the names without those numbers. Pages can then be sorted,
// moved, removed or appended, and the list keeps a session for as long as one of its pages needs
// the staged files. The helpers chain up: image() writes a file, stage() copies it, and names()
// reads back what the user would see.
class ImageToPDFPageListTest : public ::testing::Test
{
protected:
    // A small PNG at `relativePath` under the inputs folder.
    QString image(const QString &relativePath)
    {
        const QString path = m_inputs.filePath(relativePath);
        // Saving does not create folders, so a name such as x/12-c.png needs x made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    std::shared_ptr<DesktopImageImportSession> stage(const QStringList &paths)
    {
        DesktopImageImportService::Limits limits;
        // Set well above the handful of pictures used here, so the count limit plays no part in
        // the results.
        limits.maxImageCount = 100;
        return DesktopImageImportService::stage(paths, limits, m_scratch.path());
    }

    // Returns the shown names in page order, so comparing the list checks both names and order.
    static QStringList names(const ImageToPDFPageList &list)
    {
        QStringList names;
        for (const auto &page : list.pages())
            names << page.displayName;
        return names;
    }

    // Picks and staged copies live under separate roots, so a path tells which of the two it is.
    QTemporaryDir m_inputs {TestEnvironment::rootPath() + QStringLiteral("/inputs-XXXXXX")};
    QTemporaryDir m_scratch {TestEnvironment::rootPath() + QStringLiteral("/scratch-XXXXXX")};
};

// Only the number added by staging is stripped. A number that belongs to the picked name stays, so
// 007-a.png is shown whole.
TEST_F(ImageToPDFPageListTest, PagesShowThePickedNamesNotTheStagedOnes)
{
    const QStringList picked {
        image(QStringLiteral("b.png")), image(QStringLiteral("007-a.png")), image(QStringLiteral("x/12-c.png"))};
    ImageToPDFPageList list;
    list.replace(stage(picked));
    ASSERT_EQ(list.count(), 3);
    // Staging goes by path.
    EXPECT_EQ(
        names(list), (QStringList {QStringLiteral("007-a.png"), QStringLiteral("b.png"), QStringLiteral("12-c.png")}));
    for (const auto &page : list.pages()) {
        EXPECT_NE(QFileInfo(page.path).fileName(), page.displayName) << "the staged copy is named apart";
        EXPECT_TRUE(QFileInfo::exists(page.path));
        EXPECT_EQ(page.byteCount, QFileInfo(page.path).size());
    }
    // The index counts from 0 and the prefix from 1, so index 999 matches 1000- even though it has
    // four digits. Index 0 finds no matching prefix in other.png, and the name is left alone.
    EXPECT_EQ(ImageToPDFPageList::displayName(QStringLiteral("/s/1000-z.png"), 999), QStringLiteral("z.png"));
    EXPECT_EQ(ImageToPDFPageList::displayName(QStringLiteral("/s/other.png"), 0), QStringLiteral("other.png"));
}

TEST_F(ImageToPDFPageListTest, SortByNameIsNaturalCaselessAndStableOnShownNames)
{
    // Staging goes by path, so the copies are 001-img10, 002-IMG2, 003-same, 004-b, 005-img1,
    // 006-same: sorting their own names would change nothing.
    const QStringList picked {image(QStringLiteral("a/img10.png")), image(QStringLiteral("b/IMG2.png")),
        image(QStringLiteral("c/same.png")), image(QStringLiteral("d/b.png")), image(QStringLiteral("e/img1.png")),
        image(QStringLiteral("f/same.png"))};
    ImageToPDFPageList list;
    list.replace(stage(picked));
    // Remembers the staged order: entries 2 and 5 are the two same.png copies, which only their
    // paths can tell apart after sorting.
    const QStringList stagedBefore = list.paths();
    list.sortByName();
    EXPECT_EQ(names(list),
        (QStringList {QStringLiteral("b.png"), QStringLiteral("img1.png"), QStringLiteral("IMG2.png"),
            QStringLiteral("img10.png"), QStringLiteral("same.png"), QStringLiteral("same.png")}));
    // Equal names keep their order: the copy of c/same.png stays before f/same.png's.
    EXPECT_LT(list.paths().indexOf(stagedBefore[2]), list.paths().indexOf(stagedBefore[5]));
}

TEST_F(ImageToPDFPageListTest, OrderEditsAndAppendsKeepSessionsAlive)
{
    ImageToPDFPageList list;
    // The sessions are passed on as temporaries, so the test holds none itself and the list
    // decides how long the staged folders live.
    list.replace(
        stage({image(QStringLiteral("1.png")), image(QStringLiteral("2.png")), image(QStringLiteral("3.png"))}));
    list.append(stage({image(QStringLiteral("4.png"))}));
    EXPECT_EQ(names(list).join(QLatin1Char(',')), QStringLiteral("1.png,2.png,3.png,4.png"));
    EXPECT_EQ(list.sessions().size(), 2);

    // Expected orders all start from 1,2,3,4. Moving the first page up, moving the last one down
    // and removing index 9 of four pages must change nothing.
    const struct
    {
        std::function<void(ImageToPDFPageList &)> edit;
        QString expected;
    } cases[] = {
        {[](ImageToPDFPageList &l) { l.reverse(); }, QStringLiteral("4,3,2,1")},
        {[](ImageToPDFPageList &l) { l.moveUp(0); }, QStringLiteral("1,2,3,4")},
        {[](ImageToPDFPageList &l) { l.moveUp(2); }, QStringLiteral("1,3,2,4")},
        {[](ImageToPDFPageList &l) { l.moveDown(3); }, QStringLiteral("1,2,3,4")},
        {[](ImageToPDFPageList &l) { l.moveDown(0); }, QStringLiteral("2,1,3,4")},
        {[](ImageToPDFPageList &l) { l.remove(1); }, QStringLiteral("1,3,4")},
        {[](ImageToPDFPageList &l) { l.remove(9); }, QStringLiteral("1,2,3,4")},
    };
    for (const auto &c : cases) {
        // Each edit gets a fresh copy, so cases do not build on each other and the original order
        // is intact for the steps below.
        ImageToPDFPageList copy = list;
        c.edit(copy);
        EXPECT_EQ(names(copy).join(QLatin1Char(',')).remove(QStringLiteral(".png")), c.expected);
    }

    // The staged folder lives as long as a page uses it.
    const QString lastFolder = QFileInfo(list.pages().last().path).absolutePath();
    // 4.png is the sole page of the appended session, so removing it ends that session and its
    // folder. The copies from the loop are already gone and no longer hold it.
    list.remove(3);
    EXPECT_EQ(list.sessions().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(lastFolder));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.totalBytes(), 0);
}

} // namespace
