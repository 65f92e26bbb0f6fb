/*
 * Exercises how the scan sheet takes in files, whether picked, dropped or given as paths, and how
 * it reports back. Accepted files are loaded asynchronously, and the outcome arrives through
 * callbacks that the fixture stores in its own members. Tests therefore start a load, wait on
 * those members or on isLoading, and then compare what was recorded. The callbacks point at the
 * fixture and not at the sheet, so a delivery can be recorded after the sheet is gone.
 */
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/PdfTestSupport.h"
#include "features/documents/scan/DocumentScannerView.h"
#include "platform/ui/FileDialogs.h"
#include "support/TestEnvironment.h"

namespace {

class DocumentScannerViewTest : public ::testing::Test
{
protected:
    DocumentScannerView *makeSheet()
    {
        return new DocumentScannerView(
            [this](const QList<ScannedDocumentPage> &pages) { m_delivered.append(pages.size()); },
            [this] { ++m_cancels; }, [this](const ProcessingError &error) { m_errors.append(error); }, &m_screen);
    }

    QString image(const QString &name, QSize size) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(120, 120, 120));
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    static bool drop(DocumentScannerView &sheet, const QList<QUrl> &urls) { return sheet.dropURLs(urls); }

    QWidget m_screen;
    QTemporaryDir m_folder;
    QList<int> m_delivered;
    QList<ProcessingError> m_errors;
    int m_cancels = 0;
};

TEST_F(DocumentScannerViewTest, PickedFilesLoadOnceAndADropDuringTheLoadLoadsNothing)
{
    DocumentScannerView *sheet = makeSheet();
    const QString pdf = m_folder.filePath(QStringLiteral("three.pdf"));
    PdfTestSupport::writeFile(pdf, PdfTestSupport::sizedPagesPdf({{300, 400}, {300, 400}, {300, 400}}));
    // The answer is queued before pickFiles asks for it, so no dialog has to be operated.
    FileDialogs::queueFilesAnswer({image(QStringLiteral("a.png"), {300, 200}), pdf});
    sheet->pickFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isLoading(); }, TestEnvironment::eventWaitMs));
    // The drop returns true although nothing is loaded from it: the result tells that it was
    // taken, not that a load began.
    EXPECT_TRUE(drop(*sheet, {QUrl::fromLocalFile(image(QStringLiteral("b.png"), {200, 300}))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_delivered.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_FALSE(sheet->isLoading());
    // Leaves time for a second delivery to appear. One image and three PDF pages make a single 4;
    // loading b.png as well would change the list.
    QTest::qWait(50);
    EXPECT_EQ(m_delivered, QList<int> {4});
    EXPECT_TRUE(m_errors.isEmpty());
    delete sheet;
}

TEST_F(DocumentScannerViewTest, OnlyLocalRegularFilesReachTheLoader)
{
    DocumentScannerView *sheet = makeSheet();
    const QString fifo = m_folder.filePath(QStringLiteral("pipe.jpg"));
    // Opening a pipe that has no writer blocks, so it must be turned away before it is opened. Its
    // .jpg name keeps the suffix from deciding the matter.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(drop(*sheet,
        {QUrl(QStringLiteral("http://127.0.0.1:9/card.jpg")), QUrl::fromLocalFile(fifo),
            QUrl::fromLocalFile(m_folder.path())}));
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_FALSE(drop(*sheet, {}));
    EXPECT_FALSE(sheet->isLoading());

    // A text file alone ends in an error naming it.
    const QString text = m_folder.filePath(QStringLiteral("notes.txt"));
    PdfTestSupport::writeFile(text, QByteArrayLiteral("text"));
    EXPECT_TRUE(drop(*sheet, {QUrl::fromLocalFile(text)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_errors.isEmpty(); }, TestEnvironment::eventWaitMs));
    // The error carries the canonical path, so the expected one is resolved too, in case the
    // temporary folder is reached through a link.
    EXPECT_EQ(m_errors.first(), ProcessingError::unreadableFile(QFileInfo(text).canonicalFilePath()));
    EXPECT_TRUE(m_delivered.isEmpty());
    delete sheet;
}

TEST_F(DocumentScannerViewTest, ALoadOutlivingItsSheetStillDelivers)
{
    QPointer<DocumentScannerView> sheet = makeSheet();
    sheet->loadFromPaths({image(QStringLiteral("c.png"), {400, 300})});
    ASSERT_TRUE(sheet->isLoading());
    delete sheet.data();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_delivered.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(m_delivered, QList<int> {1});
    // Destroying the sheet does not count as cancelling.
    EXPECT_EQ(m_cancels, 0);
}

} // namespace
