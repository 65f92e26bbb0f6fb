// The photo library's picker over a real folder: images only, newest first, thumbnails that
// arrive from the pool, a capped selection handed back in the order chosen, another folder
// made the library from the picker, and a large library shown within a bounded memory.
#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoThumbnailCache.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "support/AddressSpaceCap.h"
#include "support/HeapInUse.h"
#include "support/TestEnvironment.h"

namespace {

PhotoPickerDialog::Texts texts()
{
    return {QStringLiteral("Photos"), QStringLiteral("Add"), QStringLiteral("Cancel"),
        [](const QString &folder) { return QStringLiteral("None in ") + folder; },
        [](const QString &folder) { return QStringLiteral("Folder: ") + folder; }, QStringLiteral("Choose Folder"),
        QStringLiteral("Library Folder"), [](qint64 examined) { return QStringLiteral("Checked %1").arg(examined); }};
}

void writePhoto(const QString &path)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));
}

TEST(PhotoPickerDialog, ListsImagesNewestFirstAndCapsTheSelection)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/picker-XXXXXX"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char *name;
        int ageSeconds;
    } photos[] = {{"old.png", 300}, {"newest.jpg", 10}, {"middle.png", 100}};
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

    PhotoPickerDialog picker(folder.path(), 2, texts());
    picker.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isRefreshing(); }, 10000));
    QStringList names;
    for (const QString &path : picker.paths())
        names << QFileInfo(path).fileName();
    EXPECT_EQ(
        names, (QStringList {QStringLiteral("newest.jpg"), QStringLiteral("middle.png"), QStringLiteral("old.png")}));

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
    EXPECT_EQ(picked.first().first().toStringList(), (QStringList {picker.paths()[2], picker.paths()[0]}));
}

TEST(PhotoPickerDialog, AVideoPickListsTheVideosAlone)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/picker-XXXXXX"));
    writePhoto(folder.filePath(QStringLiteral("still.jpg")));
    QFile clip(folder.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(QByteArray(2048, 'v'));
    clip.close();
    PhotoPickerDialog picker(folder.path(), 1, texts(), nullptr, false, false, true);
    picker.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isRefreshing(); }, 10000));
    QStringList names;
    for (const QString &path : picker.paths())
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names, QStringList {QStringLiteral("clip.mp4")});
}

// The window never waits for the library: the picker opens before a file is looked at, says it
// is bringing the library up to date, then lists every file, one past the picked-image size
// without a picture.
TEST(PhotoPickerDialog, TheLibraryIsBroughtUpToDateOffTheWindowsThread)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/picker-refresh-XXXXXX"));
    writePhoto(folder.filePath(QStringLiteral("a.png")));
    writePhoto(folder.filePath(QStringLiteral("b.png")));
    const QString huge = folder.filePath(QStringLiteral("huge.png"));
    writePhoto(huge);
    ASSERT_TRUE(QFile::resize(huge, SharedImageProcessingContext::maximumFileBytes + 1));

    PhotoPickerDialog picker(folder.path(), 3, texts());
    QSignalSpy listed(&picker, &PhotoPickerDialog::listed);
    picker.show();
    EXPECT_TRUE(picker.isRefreshing());
    EXPECT_TRUE(picker.paths().isEmpty());
    auto *progress = picker.findChild<QLabel *>(QStringLiteral("photo-picker-progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), QStringLiteral("Checked 0"));
    EXPECT_EQ(picker.findChild<QLabel *>(QStringLiteral("photo-picker-empty")), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.size() == 1; }, 10000));
    EXPECT_FALSE(picker.isRefreshing());
    ASSERT_EQ(picker.paths().size(), 3);
    progress = picker.findChild<QLabel *>(QStringLiteral("photo-picker-progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    const auto item = [&](qsizetype index) {
        return picker.findChild<QToolButton *>(QStringLiteral("photo-picker-item-%1").arg(index));
    };
    const qsizetype hugeIndex = picker.paths().indexOf(QFileInfo(huge).canonicalFilePath());
    ASSERT_GE(hugeIndex, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (qsizetype i = 0; i < 3; ++i)
                if (i != hugeIndex && item(i)->icon().isNull())
                    return false;
            return true;
        },
        10000));
    EXPECT_TRUE(item(hugeIndex)->icon().isNull());
}

// A caption shortened to fit its tile still gives a screen reader the whole file name.
TEST(PhotoPickerDialog, AShortenedCaptionKeepsTheWholeNameForScreenReaders)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/picker-XXXXXX"));
    const QStringList names {QStringLiteral("a.png"), QStringLiteral("holiday-at-the-seaside-with-everyone-2024.png")};
    for (const QString &name : names)
        writePhoto(folder.filePath(name));
    PhotoPickerDialog picker(folder.path(), 2, texts());
    picker.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isRefreshing(); }, 10000));
    ASSERT_EQ(picker.paths().size(), names.size());
    for (qsizetype index = 0; index < picker.paths().size(); ++index) {
        auto *item = picker.findChild<QToolButton *>(QStringLiteral("photo-picker-item-%1").arg(index));
        ASSERT_NE(item, nullptr);
        const QString name = QFileInfo(picker.paths().at(index)).fileName();
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->text(QAccessible::Name), name);
        EXPECT_EQ(item->text() == name, name.size() < 10) << name.toStdString();
    }
}

// The button asks for a folder (answered here as the folder dialog would), writes it as the
// library's setting and lists that folder; an empty folder says where it looked.
TEST(PhotoPickerDialog, ChoosingAnotherFolderMakesItTheLibrary)
{
    QTemporaryDir root(TestEnvironment::rootPath() + QStringLiteral("/picker-folders-XXXXXX"));
    const QString empty = root.filePath(QStringLiteral("empty"));
    const QString photos = root.filePath(QStringLiteral("photos"));
    QDir().mkpath(empty);
    QDir().mkpath(photos);
    writePhoto(photos + QStringLiteral("/a.png"));
    writePhoto(photos + QStringLiteral("/b.png"));
    Settings::standard().setValue(PhotoLibrary::folderSettingKey, empty);

    PhotoPickerDialog picker(PhotoLibrary::folder(), 5, texts());
    picker.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isRefreshing(); }, 10000));
    EXPECT_TRUE(picker.paths().isEmpty());
    auto *message = picker.findChild<QLabel *>(QStringLiteral("photo-picker-empty"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("None in ") + QDir::toNativeSeparators(empty));
    const auto chooseButton
        = [&] { return picker.findChild<QAbstractButton *>(QStringLiteral("photo-picker-folder-choose")); };
    ASSERT_NE(chooseButton(), nullptr);
    EXPECT_TRUE(chooseButton()->isVisible());

    // Cancelled: nothing changes.
    FileDialogs::queueFolderAnswer(std::nullopt);
    chooseButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(FileDialogs::queuedFolderAnswerCount(), 0);
    EXPECT_EQ(picker.libraryFolder(), empty);
    EXPECT_EQ(PhotoLibrary::folder(), empty);

    FileDialogs::queueFolderAnswer(photos);
    chooseButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isRefreshing() && picker.paths().size() == 2; }, 10000));
    EXPECT_EQ(Settings::standard().string(PhotoLibrary::folderSettingKey), photos);
    EXPECT_EQ(PhotoLibrary::folder(), photos);
    EXPECT_EQ(picker.libraryFolder(), photos);
    EXPECT_EQ(picker.findChild<QLabel *>(QStringLiteral("photo-picker-empty")), nullptr);
    auto *where = picker.findChild<QLabel *>(QStringLiteral("photo-picker-folder"));
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->text(), QStringLiteral("Folder: ") + QDir::toNativeSeparators(photos));
    ASSERT_NE(chooseButton(), nullptr);
    EXPECT_TRUE(chooseButton()->isVisible());
    auto *item = picker.findChild<QToolButton *>(QStringLiteral("photo-picker-item-1"));
    ASSERT_NE(item, nullptr);
    item->click();
    QSignalSpy picked(&picker, &PhotoPickerDialog::picked);
    picker.findChild<QAbstractButton *>(QStringLiteral("photo-picker-add"))->click();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().first().toStringList(), QStringList {picker.paths()[1]});
    EXPECT_TRUE(picker.paths()[1].startsWith(photos + QLatin1Char('/')));
    Settings::standard().remove(PhotoLibrary::folderSettingKey);
}

// A library of 20,000 small photos: the picker opened, scrolled from end to end and closed
// within 600 MB more than the process held before, with a picture for the photo in view at each
// stop; what the picker kept goes with it.
TEST(PhotoPickerDialog, ALargeLibraryIsShownWithinABoundedMemory)
{
    constexpr int photoCount = 20000;
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/picker-large-XXXXXX"));
    QImage photo(160, 160, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 60));
    for (int index = 0; index < photoCount; ++index) {
        QFile file(folder.filePath(QStringLiteral("photo-%1.jpg").arg(index)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(jpeg), jpeg.size());
    }
    EXPECT_TRUE(runsWithinAddressSpace(qint64(600) << 20, [&] {
        const qint64 cachedBefore = PhotoThumbnailCache::shared().bytes();
        const size_t heapBefore = heapBytesInUse();
        {
            PhotoPickerDialog picker(folder.path(), 1, texts());
            picker.show();
            if (!QTest::qWaitFor([&] { return !picker.isRefreshing(); }, 600000) || picker.paths().size() != photoCount)
                return false;
            auto *scroll = picker.findChild<QScrollArea *>();
            if (!scroll)
                return false;
            QScrollBar *bar = scroll->verticalScrollBar();
            for (int value = 0;; value += 8 * bar->pageStep()) {
                bar->setValue(std::min(value, bar->maximum()));
                QCoreApplication::processEvents();
                // The photo at the left of the view's middle (a gap between rows is passed over).
                QPointer<QToolButton> item;
                for (int y = scroll->viewport()->height() / 2; !item && y < scroll->viewport()->height(); y += 8)
                    item = qobject_cast<QToolButton *>(scroll->widget()->childAt(40, bar->value() + y));
                if (!item || !QTest::qWaitFor([&] { return !item->icon().isNull(); }, 60000))
                    return false;
                if (bar->value() >= bar->maximum())
                    break;
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return PhotoThumbnailCache::shared().bytes() == cachedBefore
            && heapGrowthSince(heapBefore) < (size_t(64) << 20);
    }));
}

} // namespace
