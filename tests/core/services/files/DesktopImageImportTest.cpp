/*
 * Stages pictures from a temporary source tree into a temporary root and checks which files are
 * copied, under what names and permissions, and how the rest are reported. The fixture writes the
 * inputs, calls DesktopImageImportService::stage and reads the outcome from the returned session.
 * That session is held by shared_ptr, and its folder must last until the final holder lets go. Two
 * plain tests at the end cover the scratch root's permissions and a session with no folder.
 */
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "core/services/files/DesktopImageImportService.h"
#include "platform/files/ScratchSpace.h"
#include "support/RefusedPictures.h"

namespace {

using Limits = DesktopImageImportService::Limits;

// Raises the count above what these tests stage and leaves the other limits at their defaults, so
// a test tightens just the limit it is about.
Limits generous()
{
    Limits limits;
    limits.maxImageCount = 100;
    return limits;
}

// Sources and staged copies live in separate temporary folders, so a scan of the sources never
// meets earlier copies. Both go away with the fixture after each test.
class Staging : public ::testing::Test
{
protected:
    QTemporaryDir sources;
    QTemporaryDir root;

    // The format is passed explicitly, so the content does not depend on the suffix. EXPECT is
    // used because ASSERT cannot return from a function that yields a value.
    QString image(const QString &relative, const char *format = "PNG", QSize size = {8, 6})
    {
        const QString path = sources.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage pixels(size, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        EXPECT_TRUE(pixels.save(path, format));
        return path;
    }

    // The QFile is closed as it goes out of scope, so the bytes are written out before the caller
    // stages the path.
    QString file(const QString &relative, const QByteArray &content)
    {
        const QString path = sources.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    std::shared_ptr<DesktopImageImportSession> stage(const QStringList &paths, const Limits &limits = generous())
    {
        return DesktopImageImportService::stage(paths, limits, root.path());
    }

    // Keeps the session's order, so comparing the list checks the sequence as well as the names.
    static QStringList names(const DesktopImageImportSession &session)
    {
        QStringList list;
        for (const QString &path : session.urls())
            list << QFileInfo(path).fileName();
        return list;
    }
};

} // namespace

TEST_F(Staging, FolderIsStagedInPathOrderWithNumberedCopies)
{
    // b is created before a, so the expected order cannot come from creation order.
    image(QStringLiteral("in/b.png"));
    image(QStringLiteral("in/a.jpg"), "JPEG");
    file(QStringLiteral("in/notes.txt"), "hello");
    image(QStringLiteral("in/.hidden.png"));
    image(QStringLiteral("in/sub/c.PNG"));
    const auto session = stage({sources.filePath(QStringLiteral("in"))});
    EXPECT_EQ(names(*session),
        (QStringList {QStringLiteral("001-a.jpg"), QStringLiteral("002-b.png"), QStringLiteral("003-c.PNG")}));
    EXPECT_EQ(session->skippedCount(), 1) << "notes.txt; the hidden file is not even counted";
    EXPECT_EQ(session->failedCount(), 0);
    EXPECT_FALSE(session->stoppedAtLimit());
    qint64 total = 0;
    for (const QString &copy : session->urls()) {
        total += QFileInfo(copy).size();
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(session->totalBytes(), total);
    struct stat folder
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(session->directory()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(session->directory()).fileName().startsWith(QStringLiteral("desktop-images-")));
}

TEST_F(Staging, DuplicatesLinksAndHiddenFilesGivenDirectly)
{
    const QString a = image(QStringLiteral("in/a.png"));
    const QString hidden = image(QStringLiteral(".secret.png"));
    const QString link = sources.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(a, link));
    const auto session = stage(
        {a, sources.filePath(QStringLiteral("in")), a, link, hidden, sources.filePath(QStringLiteral("missing.png"))});
    // '.' sorts before 'i', so .secret.png comes ahead of in/a.png although it was passed later. A
    // hidden file named directly is taken, unlike one found while scanning a folder. a.png arrives
    // three times, twice by path and once through its folder: one copy, two duplicates.
    EXPECT_EQ(names(*session), (QStringList {QStringLiteral("001-.secret.png"), QStringLiteral("002-a.png")}));
    EXPECT_EQ(session->skippedCount(), 3) << "a.png twice more and the link";
    EXPECT_EQ(session->failedCount(), 1) << "the missing file";
    using Reason = DesktopImageImportSession::Reason;
    QList<std::pair<QString, Reason>> notTaken;
    for (const DesktopImageImportSession::NotTaken &item : session->notTaken())
        notTaken.append({QFileInfo(item.path).fileName(), item.reason});
    // Sorting by name, then reason, makes this check independent of the order in which the session
    // reports them.
    std::sort(notTaken.begin(), notTaken.end());
    EXPECT_EQ(notTaken,
        (QList<std::pair<QString, Reason>> {{QStringLiteral("a.png"), Reason::duplicate},
            {QStringLiteral("a.png"), Reason::duplicate}, {QStringLiteral("link.png"), Reason::link},
            {QStringLiteral("missing.png"), Reason::unreadable}}));
}

TEST_F(Staging, EveryFileNotTakenIsNamedWithItsReasonUpToAndPastTheLimit)
{
    QStringList picked;
    for (int i = 0; i < 5; ++i)
        picked << image(QStringLiteral("p%1.png").arg(i));
    // big.png holds no picture data either, yet its 10,000 bytes against a limit of 5,000 must be
    // reported as tooLarge, not notAnImage.
    picked << file(QStringLiteral("big.png"), QByteArray(10'000, 'x')) << file(QStringLiteral("notes.txt"), "notes");
    Limits limits = generous();
    limits.maxImageCount = 4;
    limits.maxFileBytes = 5'000;
    const auto session = stage(picked, limits);
    EXPECT_EQ(names(*session).size(), 4);
    using Reason = DesktopImageImportSession::Reason;
    QList<std::pair<QString, Reason>> notTaken;
    for (const DesktopImageImportSession::NotTaken &item : session->notTaken())
        notTaken.append({QFileInfo(item.path).fileName(), item.reason});
    // Seven picked: none goes without a word.
    EXPECT_EQ(notTaken.size() + session->urls().size(), picked.size());
    // Unsorted on purpose of the check: the reported order is path order. p0 to p3 fill the limit
    // of 4, so p4 is overLimit, while big.png and notes.txt keep their own reasons.
    EXPECT_EQ(notTaken,
        (QList<std::pair<QString, Reason>> {{QStringLiteral("big.png"), Reason::tooLarge},
            {QStringLiteral("notes.txt"), Reason::notAnImage}, {QStringLiteral("p4.png"), Reason::overLimit}}));
    EXPECT_TRUE(session->stoppedAtLimit());
}

TEST_F(Staging, PixelAndByteLimitsAtTheirBoundaries)
{
    // 10000 x 10000 is 100,000,000 pixels and passes the default limit; one more row makes
    // 100,010,000 and is skipped.
    const QString square = file(QStringLiteral("square.png"), pngHeaderClaiming(10000, 10000));
    const QString tall = file(QStringLiteral("tall.png"), pngHeaderClaiming(10000, 10001));
    const auto session = stage({square, tall});
    EXPECT_EQ(names(*session), QStringList {QStringLiteral("001-square.png")});
    EXPECT_EQ(session->skippedCount(), 1);
    EXPECT_EQ(QDir(session->directory()).entryList(QDir::Files).size(), 1) << "the rejected copy is removed";

    const QString photo = image(QStringLiteral("photo.JPG"), "JPEG");
    Limits limits = generous();
    // A file exactly as large as the limit is accepted; one byte less skips it without marking the
    // session as stopped.
    limits.maxFileBytes = QFileInfo(photo).size();
    EXPECT_EQ(names(*stage({photo}, limits)), QStringList {QStringLiteral("001-photo.JPG")});
    limits.maxFileBytes -= 1;
    const auto tooBig = stage({photo}, limits);
    EXPECT_TRUE(tooBig->urls().isEmpty());
    EXPECT_EQ(tooBig->skippedCount(), 1);
    EXPECT_FALSE(tooBig->stoppedAtLimit());

    limits = generous();
    // Unlike the per-file limit, running out of total bytes does set stoppedAtLimit.
    limits.maxTotalBytes = QFileInfo(photo).size() - 1;
    const auto overBudget = stage({photo}, limits);
    EXPECT_TRUE(overBudget->urls().isEmpty());
    EXPECT_TRUE(overBudget->stoppedAtLimit());
}

TEST_F(Staging, CountAndInspectionBudgets)
{
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << image(QStringLiteral("five/%1.png").arg(i));
    Limits limits = generous();
    limits.maxImageCount = 3;
    auto session = stage(five, limits);
    EXPECT_EQ(session->urls().size(), 3);
    EXPECT_TRUE(session->stoppedAtLimit());
    // Zero means no pictures at all, not an unlimited count.
    limits.maxImageCount = 0;
    session = stage(five, limits);
    EXPECT_TRUE(session->urls().isEmpty());
    EXPECT_TRUE(session->stoppedAtLimit());

    // The folder itself takes one item of the budget: 5 children fit in 6, not in 5.
    limits = generous();
    limits.maxInspectedItems = 6;
    session = stage({sources.filePath(QStringLiteral("five"))}, limits);
    EXPECT_EQ(session->urls().size(), 5);
    EXPECT_FALSE(session->stoppedAtLimit());
    limits.maxInspectedItems = 5;
    session = stage({sources.filePath(QStringLiteral("five"))}, limits);
    // Going over the inspection budget yields no pictures, rather than the first few that would
    // have fitted.
    EXPECT_TRUE(session->urls().isEmpty());
    EXPECT_TRUE(session->stoppedAtLimit());
}

TEST_F(Staging, CancelAndReleaseRemoveTheSessionFolder)
{
    const QString a = image(QStringLiteral("a.png"));
    CancellationToken token;
    token.cancel();
    // The token is cancelled before the call, so stage must throw and leave no session folder
    // under the root.
    EXPECT_THROW(DesktopImageImportService::stage({a}, generous(), root.path(), token), CancellationError);
    EXPECT_TRUE(QDir(root.path()).isEmpty());

    auto session = stage({a});
    // The path is copied out first because session is null after the reset, while the folder still
    // has to be looked up.
    const QString folder = session->directory();
    ASSERT_TRUE(QFileInfo::exists(session->urls().first()));
    auto second = session;
    session.reset();
    EXPECT_TRUE(QFileInfo::exists(folder)) << "still held";
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(StagingRoot, IsPrivateToTheUser)
{
    const auto root = ScratchSpace::userRoot();
    ASSERT_TRUE(root.has_value());
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link to a directory would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(QFile::encodeName(*root).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

TEST(StagingSession, WithoutAFolderRemovesNothingWhenReleased)
{
    // An empty folder path names the current folder: releasing such a session must leave it.
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    QFile kept(current.filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString previous = QDir::currentPath();
    // The working directory is moved to a throwaway folder, so a wrong removal would hit kept.txt
    // and nothing else. It applies to the whole process, so it is put back before the check, which
    // works from an absolute path.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    // The temporary is the sole owner, so reset destroys the session right here, while the current
    // folder is still the throwaway one.
    std::make_shared<DesktopImageImportSession>(QString(), QStringList(), 0, 0, false, 0).reset();
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
}
