// The photo library's picker over a real folder: images only, newest first, thumbnails that
// arrive from the pool, and a capped selection handed back in the order chosen.
#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/PhotoPickerDialog.h"
#include "support/TestEnvironment.h"

namespace {

TEST(PhotoPickerDialog, ListsImagesNewestFirstAndCapsTheSelection)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/picker-XXXXXX"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char *name;
        int ageSeconds;
    } photos[] = { { "old.png", 300 }, { "newest.jpg", 10 }, { "middle.png", 100 } };
    for (const auto &p : photos) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(QString::fromLatin1(p.name));
        ASSERT_TRUE(image.save(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-p.ageSeconds), QFileDevice::FileModificationTime));
    }
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a photo");
    notes.close();

    PhotoPickerDialog picker(folder.path(), 2,
        { QStringLiteral("Photos"), QStringLiteral("Add"), QStringLiteral("Cancel"), QStringLiteral("None") });
    picker.show();
    QStringList names;
    for (const QString &path : picker.paths())
        names << QFileInfo(path).fileName();
    EXPECT_EQ(
        names, (QStringList { QStringLiteral("newest.jpg"), QStringLiteral("middle.png"), QStringLiteral("old.png") }));

    const auto item
        = [&](int index) { return picker.findChild<QToolButton *>(QStringLiteral("photo-picker-item-%1").arg(index)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item(0)->icon().isNull() && !item(2)->icon().isNull(); }, 10000));
    auto *add = picker.findChild<QAbstractButton *>(QStringLiteral("photo-picker-add"));
    EXPECT_FALSE(add->isEnabled());
    item(2)->click();
    item(0)->click();
    // At the limit the others cannot be chosen.
    EXPECT_FALSE(item(1)->isEnabled());
    QSignalSpy picked(&picker, &PhotoPickerDialog::picked);
    add->click();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().first().toStringList(), (QStringList { picker.paths()[2], picker.paths()[0] }));
}

} // namespace
