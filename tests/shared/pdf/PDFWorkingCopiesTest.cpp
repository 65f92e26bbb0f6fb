// Working copies of picked PDFs: made in a folder of their own and removed without following links.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shared/pdf/PDFWorkingCopies.h"

TEST(PDFWorkingCopies, DiscardRemovesTheCopysFolderButNeverWhatALinkPointsTo)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString picked = root.filePath(QStringLiteral("not a pdf.pdf"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly));

    const std::optional<PDFWorkingCopy> copy
        = PDFWorkingCopies::copyIn(picked, root.filePath(QStringLiteral("scratch")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pageCount, -1);
    const QString own = QFileInfo(copy->path).absolutePath();
    ASSERT_TRUE(QFile::link(outside, own + QStringLiteral("/link")));

    PDFWorkingCopies::discard(*copy);
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // The copy's folder swapped for a link to another folder: the link goes, the folder stays whole.
    const std::optional<PDFWorkingCopy> second
        = PDFWorkingCopies::copyIn(picked, root.filePath(QStringLiteral("scratch")));
    ASSERT_TRUE(second);
    const QString secondOwn = QFileInfo(second->path).absolutePath();
    ASSERT_TRUE(QDir(secondOwn).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, secondOwn));
    PDFWorkingCopies::discard(*second);
    EXPECT_FALSE(QFileInfo(secondOwn).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}
