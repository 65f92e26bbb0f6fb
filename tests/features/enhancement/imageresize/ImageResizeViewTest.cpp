#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/ProcessingHistoryStore.h"
#include "features/enhancement/imageresize/ImageResizeView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBoxes.h"

namespace {

class ImageResizeScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        m_store = std::make_unique<ProcessingHistoryStore>(m_folder.filePath(QStringLiteral("history.sqlite")));
        m_view = std::make_unique<ImageResizeView>(*m_store);
        m_view->resize(700, 1200);
        m_view->show();
    }
    void TearDown() override
    {
        m_view.reset();
        QThreadPool::globalInstance()->waitForDone();
        Settings::standard().remove(QStringLiteral("app.language"));
        MessageBoxes::takeAnsweredBoxes();
    }
    QString photo(const QString &name, QSize size, int orientation = 0)
    {
        const QString path = ImageTestSupport::save(ImageTestSupport::quadrants(size), m_folder.filePath(name), "jpeg");
        if (orientation)
            ImageTestSupport::addCameraExif(path, orientation);
        return path;
    }
    int rows() { return int(m_store->items().size()); }

    QTemporaryDir m_folder;
    std::unique_ptr<ProcessingHistoryStore> m_store;
    std::unique_ptr<ImageResizeView> m_view;
};

} // namespace

TEST_F(ImageResizeScreen, PickedPhotosFillTheFieldsWithThePreviewSize)
{
    EXPECT_EQ(m_view->geometry().width, QStringLiteral("1000"));
    m_view->load(photo(QStringLiteral("big.jpg"), {4000, 3000}));
    EXPECT_EQ(m_view->geometry().width, QStringLiteral("2048"));
    EXPECT_EQ(m_view->geometry().height, QStringLiteral("1536"));
    EXPECT_EQ(m_view->originalPixelSize(), QSizeF(4000, 3000));
    ASSERT_TRUE(m_view->inputPath());
    EXPECT_TRUE(QFileInfo(*m_view->inputPath()).fileName().startsWith(QStringLiteral("resize-input-")));
    EXPECT_EQ(QFileInfo(m_view->temporaryFolder()).permissions() & 0x0077, 0);

    m_view->load(photo(QStringLiteral("tagged.jpg"), {4000, 3000}, 6));
    EXPECT_EQ(m_view->geometry().width, QStringLiteral("1536"));
    EXPECT_EQ(m_view->geometry().height, QStringLiteral("2048"));
    EXPECT_EQ(m_view->originalPixelSize(), QSizeF(3000, 4000));

    const std::optional<QString> kept = m_view->inputPath();
    const QString note = m_folder.filePath(QStringLiteral("note.jpg"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    m_view->load(note);
    EXPECT_EQ(m_view->inputPath(), kept);
    EXPECT_EQ(MessageBoxes::takeAnsweredBoxes().size(), 1);

    const QString folder = m_view->temporaryFolder();
    m_view.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ImageResizeScreen, TestImagePresetAndRunWriteAJpegAndARow)
{
    m_view->prepareUITestingImage({ImageResizeView::uiTestingArgument});
    EXPECT_EQ(m_view->geometry().width, QStringLiteral("800"));
    EXPECT_EQ(m_view->geometry().height, QStringLiteral("600"));
    m_view->applySocialPreset(SocialCropPreset::threeByFour);
    auto *card = m_view->findChild<QPushButton *>(QStringLiteral("preset-threeByFour"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isChecked());
    m_view->startResize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->resultPath().has_value(); }, 20000));
    EXPECT_EQ(QImage(*m_view->resultPath()).size(), QSize(1080, 1440));
    EXPECT_EQ(rows(), 1);

    // An edit removes the result card; a size that is not whole blocks the run with a reason.
    m_view->setSizeTexts(QStringLiteral("1080.5"), QStringLiteral("1440"));
    EXPECT_FALSE(m_view->resultPath().has_value());
    EXPECT_FALSE(m_view->runBlockReason().isEmpty());
    m_view->startResize();
    EXPECT_FALSE(m_view->isProcessing());

    m_view->rotateClockwise();
    EXPECT_EQ(m_view->geometry().rotationTurns, 1);
    EXPECT_EQ(m_view->geometry().displayedSize, QSizeF(600, 800));
}
