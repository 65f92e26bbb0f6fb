// The images-to-PDF screen on the offscreen platform: images handed over through the import
// inbox or picked, put in order, and built into a PDF recorded in a real history file.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/localization/AppLocalization.h"
#include "features/documents/imagestopdf/ImageToPDFState.h"
#include "features/documents/imagestopdf/ImageToPDFView.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "platform/settings/Settings.h"
#include "support/SpokenNames.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;

namespace {

// Runs the whole images-to-PDF screen: images enter through the inbox or the import card, the
// buttons change the list and layout, and the finished PDF is opened again to check its pages. The
// helpers find widgets by object name, so those names are part of what the tests rely on. Imports
// and runs finish through the event loop, hence waitForPages() and generate() turn it until the
// view is idle before anything is compared. Row widgets are replaced when the list changes, so
// click() and shownNames() call settle() to let the old ones go.
constexpr int imageToPDFViewTimeout = 60'000;

class ImageToPDFViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // The view is handed the address of m_inbox, which is declared before m_view and therefore
        // outlives it.
        m_view = std::make_unique<ImageToPDFView>(*m_history, nullptr, &m_inbox);
        // Staged copies of imported images go below the test's own folder, away from the folder
        // the application would use.
        m_view->importCard()->setTemporaryRoot(m_folder.filePath(QStringLiteral("scratch")));
        m_view->resize(900, 1400);
        m_view->show();
    }

    void TearDown() override
    {
        // No run may outlive its test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->isBusy(); }, imageToPDFViewTimeout));
        // The view is destroyed here, while the inbox and the inherited history it was given still
        // exist.
        m_view.reset();
    }

    QString input(const QString &name, const QImage &image, const char *format = "JPEG")
    {
        const QString path = m_folder.filePath(name);
        // A name may carry a folder, as in "a/img10.jpg". QImage::save() does not create folders,
        // so the folder has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path, format, 92));
        return path;
    }

    static QImage filled(const QSize &size, const QColor &colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Looks for a button unless another widget type is given. A missing widget is recorded as a
    // failure and comes back as null, so callers that go on to use it need a check of their own.
    template <typename Widget = QAbstractButton> Widget *find(const QString &objectName) const
    {
        auto *widget = m_view->findChild<Widget *>(objectName);
        EXPECT_NE(widget, nullptr) << objectName.toStdString();
        return widget;
    }

    void click(const QString &objectName) const
    {
        if (QAbstractButton *button = find(objectName)) {
            // QAbstractButton::click() also works on a hidden button, so visibility is checked
            // first; otherwise a test could press something the user cannot reach.
            ASSERT_TRUE(button->isVisibleTo(m_view.get())) << objectName.toStdString();
            button->click();
            settle();
        }
    }

    // Replaced rows go and new ones show on the next turn of the event loop.
    static void settle()
    {
        // processEvents() does not by itself deliver the deletions asked for with deleteLater() at
        // this loop level. They are sent explicitly, otherwise a later search by object name could
        // still find a row that has been replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Waits for both conditions, because either can hold too early: the view can be idle with the
    // old list before a hand-over is picked up. The count is the total in the list, not the number
    // added, so one image handed to a list of two needs waitForPages(3).
    void waitForPages(int count) const
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !m_view->isBusy() && m_view->state().pageList().count() == count; }, imageToPDFViewTimeout))
            << "pages: " << m_view->state().pageList().count();
    }

    // Presses generate and waits for the recorded PDF.
    QString generate() const
    {
        // An empty string comes back when the button is missing or the run left no result, so
        // callers check the path before opening it.
        QAbstractButton *button = find(QStringLiteral("image-to-pdf-generate"));
        if (!button)
            return {};
        button->click();
        // The result comes back by a queued call, so the run is still going here.
        EXPECT_TRUE(m_view->state().isProcessing());
        EXPECT_TRUE(m_view->isBusy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view->isBusy(); }, imageToPDFViewTimeout));
        EXPECT_FALSE(m_view->error()) << (m_view->error() ? m_view->error()->errorDescription().toStdString() : "");
        return m_view->state().resultPath().value_or(QString());
    }

    // Gives the names in the order in which findChildren() walks the widget tree, not by position
    // on the screen. Hidden labels are skipped.
    QStringList shownNames() const
    {
        settle();
        QStringList names;
        for (const QLabel *label : m_view->findChildren<QLabel *>(QStringLiteral("image-to-pdf-page-name"))) {
            if (label->isVisibleTo(m_view.get()))
                names << label->text();
        }
        return names;
    }

    MacFileImportInbox m_inbox;
    std::unique_ptr<ImageToPDFView> m_view;
};

TEST_F(ImageToPDFViewTest, HandedOverImagesBecomeARecordedPDF)
{
    // An empty list shows the hint and hides the generate button; once pages are listed the hint
    // goes.
    EXPECT_TRUE(find<QLabel>(QStringLiteral("image-to-pdf-empty-hint"))->isVisibleTo(m_view.get()));
    EXPECT_FALSE(find(QStringLiteral("image-to-pdf-generate"))->isVisibleTo(m_view.get()));

    // The format conversion screen hands its images over through the inbox.
    m_inbox.enqueue({input(QStringLiteral("first.jpg"), filled({300, 200}, Qt::red)),
                        input(QStringLiteral("second.png"), filled({200, 300}, Qt::blue), "PNG")},
        QStringLiteral("image-to-pdf"));
    // The import is not finished when enqueue() returns, so the list is read after this wait.
    waitForPages(2);
    EXPECT_EQ(shownNames(), (QStringList {QStringLiteral("first.jpg"), QStringLiteral("second.png")}));
    EXPECT_FALSE(find<QLabel>(QStringLiteral("image-to-pdf-empty-hint"))->isVisibleTo(m_view.get()));

    const QString pdf = generate();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("images-to-pdf-")));
    // Both sides are made absolute, so a difference in how the folder is written does not matter.
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(FileExportService::liveDirectoryPath()).absoluteFilePath());
    EXPECT_EQ(qpdfCheckProblems(pdf), QString());
    const PdfDocument document = PdfDocument::open(pdf);
    ASSERT_EQ(document.pageCount(), 2);
    // The layout is still the initial one, original paper with a margin of 24. The page
    // nevertheless has exactly the image's 300 by 200, so that margin adds nothing on original
    // paper.
    EXPECT_EQ(document.page(0).displaySize().toSize(), QSize(300, 200));
    EXPECT_EQ(document.page(1).displaySize().toSize(), QSize(200, 300));
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());

    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].filePath, pdf);
    EXPECT_EQ(items[0].toolID, QStringLiteral("image-to-pdf"));
    auto *card = find<ProcessingResultCard>(QStringLiteral("processing-result-card-host"));
    EXPECT_TRUE(card->isVisibleTo(m_view.get()));
    EXPECT_EQ(card->paths(), QStringList {pdf});

    // A later hand-over is appended, and any change of the list hides the result.
    m_inbox.enqueue(
        {input(QStringLiteral("third.jpg"), filled({100, 100}, Qt::green))}, QStringLiteral("image-to-pdf"));
    // Two pages were listed and one is added, so the total to wait for is 3.
    waitForPages(3);
    EXPECT_FALSE(m_view->state().resultPath());
    EXPECT_FALSE(card->isVisibleTo(m_view.get()));
    const QString second = generate();
    EXPECT_EQ(PdfDocument::open(second).pageCount(), 3);
    // Hiding the first result does not take it out of the history: each of the two runs has its
    // own item.
    EXPECT_EQ(m_history->items().size(), 2);
}

TEST_F(ImageToPDFViewTest, SortByNameOrdersTheShownNames)
{
    // Staging goes by path, so the copies are 001-img10.jpg, 002-IMG2.jpg, 003-b.jpg and
    // 004-img1.jpg: their own names are already in order.
    const QImage picture = filled({40, 30}, Qt::gray);
    // The four images share one picture and differ in name and folder, since the order of the
    // names is all that is compared.
    m_view->importCard()->importPaths(
        {input(QStringLiteral("a/img10.jpg"), picture), input(QStringLiteral("b/IMG2.jpg"), picture),
            input(QStringLiteral("c/b.jpg"), picture), input(QStringLiteral("d/img1.jpg"), picture)});
    waitForPages(4);
    click(QStringLiteral("image-to-pdf-sort-name"));
    // The order ignores case and reads digits as numbers: b, img1, IMG2, img10. A plain character
    // comparison would put "IMG2.jpg" first, as capitals come before small letters, and
    // "img10.jpg" before any "img2.jpg".
    EXPECT_EQ(shownNames(),
        (QStringList {QStringLiteral("b.jpg"), QStringLiteral("img1.jpg"), QStringLiteral("IMG2.jpg"),
            QStringLiteral("img10.jpg")}));
    click(QStringLiteral("image-to-pdf-reverse"));
    // Reversing gives img10, IMG2, img1, b. Row numbers start at 0, so moving row 1 up swaps IMG2
    // with img10 and leaves IMG2, img10, img1, b.
    click(QStringLiteral("image-to-pdf-move-up-1"));
    EXPECT_EQ(shownNames(),
        (QStringList {QStringLiteral("IMG2.jpg"), QStringLiteral("img10.jpg"), QStringLiteral("img1.jpg"),
            QStringLiteral("b.jpg")}));
    // Row 3 is the last of the four and holds b.jpg, which is why the later list has the other
    // three names in front of other.jpg.
    click(QStringLiteral("image-to-pdf-remove-3"));
    EXPECT_EQ(m_view->state().pageList().count(), 3);

    // A picked batch is added after the pages already listed; clearing empties the list.
    m_view->importCard()->importPaths({input(QStringLiteral("other.jpg"), picture)});
    waitForPages(4);
    EXPECT_EQ(shownNames(),
        (QStringList {QStringLiteral("IMG2.jpg"), QStringLiteral("img10.jpg"), QStringLiteral("img1.jpg"),
            QStringLiteral("other.jpg")}));
    click(QStringLiteral("image-to-pdf-clear"));
    EXPECT_TRUE(m_view->state().pageList().isEmpty());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("image-to-pdf-empty-hint"))->isVisibleTo(m_view.get()));
}

TEST_F(ImageToPDFViewTest, ARowsButtonsNameTheImageTheyMove)
{
    // The expected names are English text, so the language is fixed before the import creates the
    // rows.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    const QImage picture = filled({40, 30}, Qt::gray);
    m_view->importCard()->importPaths(
        {input(QStringLiteral("a/first.jpg"), picture), input(QStringLiteral("b/second.jpg"), picture)});
    waitForPages(2);
    settle();
    // The number at the end of an object name is the row, counted from 0. With two rows, the first
    // is tested for moving down and the second for moving up, as those are the moves that have a
    // neighbour to change places with.
    const std::pair<const char *, const char *> cases[] = {
        {"image-to-pdf-move-down-0", "Move Down: first.jpg"},
        {"image-to-pdf-remove-0", "Remove Page: first.jpg"},
        {"image-to-pdf-move-up-1", "Move Up: second.jpg"},
        {"image-to-pdf-remove-1", "Remove Page: second.jpg"},
    };
    for (const auto &[button, name] : cases)
        EXPECT_EQ(SpokenNames::name(find(QString::fromLatin1(button))), QString::fromUtf8(name)) << button;
}

TEST_F(ImageToPDFViewTest, LayoutChoicesReachTheBuiltPDF)
{
    // At 3000 by 1500 the photo is larger than both reduced qualities allow, so each quality
    // leaves a different pixel size in the PDF.
    const QString photo = input(QStringLiteral("wide.jpg"), filled({3000, 1500}, QColor(20, 60, 200)));
    m_view->importCard()->importPaths({photo});
    waitForPages(1);
    // The first margin of 24 points is none of the choices; choosing A4 or A5 selects the standard one.
    EXPECT_EQ(m_view->state().layout(),
        (ImagePDFLayout {ImagePDFLayout::Paper::original, 24, ImagePDFQuality::suitableForSharing}));
    // The margin buttons are hidden while the paper is the original one. This decides the order of
    // clicks in the cases below, because click() refuses a hidden button.
    EXPECT_FALSE(find(QStringLiteral("image-to-pdf-margin-0"))->isVisibleTo(m_view.get()));

    // The cases build on each other: the view is not reset between them, so each list of clicks
    // changes the layout the previous case left. The second case keeps the sharing quality of the
    // first, and the third keeps A4 from the second. Reordering or removing a case changes what
    // the later ones test.
    const struct
    {
        // Pressed from left to right. A margin follows its paper in the A5 case, because choosing
        // the paper selects the standard margin, and in the last case margin 18 comes before the
        // original paper, which hides the margin buttons.
        QStringList clicks;
        // The page in points. On original paper it follows the embedded image, so the same photo
        // gives 1800 by 900 at the sharing quality and 3000 by 1500 at the original one.
        QSizeF pageSize;
        // The pixels of the embedded image. The 2:1 shape is kept while the long side goes from
        // 3000 to 1800 for sharing or 2560 for balanced, which gives 1800 by 900 and 2560 by 1280.
        QSize imageSize;
        // A point of the page's left edge, at mid-height, that stays white, and one that shows the photo.
        double whiteX;
        // The pair brackets the photo's left edge. On A4 with a margin of 36 the photo is 595 - 72
        // = 523 points wide and starts at x = 36, so 30 is white and 42 shows the photo. A whiteX
        // of -1 means there is no white strip to look at, as with margin 0 or original paper.
        double photoX;
    } cases[] = {
        {{}, {1800, 900}, {1800, 900}, -1, 10},
        {{QStringLiteral("image-to-pdf-paper-a4")}, {595, 842}, {1800, 900}, 30, 42},
        {{QStringLiteral("image-to-pdf-quality-balanced"), QStringLiteral("image-to-pdf-margin-36")}, {595, 842},
            {2560, 1280}, 30, 42},
        {{QStringLiteral("image-to-pdf-quality-original"), QStringLiteral("image-to-pdf-paper-a5"),
             QStringLiteral("image-to-pdf-margin-0")},
            {420, 595}, {3000, 1500}, -1, 3},
        {{QStringLiteral("image-to-pdf-margin-18"), QStringLiteral("image-to-pdf-paper-original")}, {3000, 1500},
            {3000, 1500}, -1, 10},
    };
    for (const auto &c : cases) {
        const std::string context = c.clicks.join(QLatin1Char(' ')).toStdString();
        for (const QString &name : c.clicks)
            click(name);
        // On original paper the margin buttons are hidden and the margin may match none of them,
        // as the initial 24 does, so the checked button is looked up for the other papers.
        if (m_view->state().layout().paper != ImagePDFLayout::Paper::original) {
            const auto *margin
                = find(QStringLiteral("image-to-pdf-margin-%1").arg(int(m_view->state().layout().margin)));
            EXPECT_TRUE(margin && margin->isChecked()) << context;
        }
        const QString pdf = generate();
        ASSERT_FALSE(pdf.isEmpty()) << context;
        const PdfDocument document = PdfDocument::open(pdf);
        ASSERT_EQ(document.pageCount(), 1) << context;
        EXPECT_NEAR(document.page(0).displaySize().width(), c.pageSize.width(), 0.01) << context;
        EXPECT_NEAR(document.page(0).displaySize().height(), c.pageSize.height(), 0.01) << context;
        const QList<PdfPageImage> images = document.pageImages(0);
        ASSERT_EQ(images.size(), 1) << context;
        EXPECT_EQ(QSize(images[0].width, images[0].height), c.imageSize) << context;
        // At the original quality the JPEG is embedded byte for byte. Equal pixel sizes alone
        // would not show whether it had been encoded again.
        if (m_view->state().layout().quality == ImagePDFQuality::original) {
            EXPECT_EQ(images[0].encodedData, readFile(photo)) << context;
        }

        // At a scale of 1.0 one pixel stands for one point, so the x values of the cases can be
        // used directly as pixel columns.
        const QImage page = PdfPageRenderer(pdf).render(0, 1.0);
        const auto colourAt = [&page](double x) { return page.pixelColor(int(x), page.height() / 2); };
        if (c.whiteX >= 0) {
            EXPECT_TRUE(near(colourAt(c.whiteX), Qt::white, 8)) << context;
        }
        // The photo has been through JPEG encoding, which shifts colours a little, so it gets a
        // wider tolerance than the white paper: 24 instead of 8.
        EXPECT_TRUE(near(colourAt(c.photoX), QColor(20, 60, 200), 24)) << context;
    }
    // One item for each case, five in all: a new layout adds a recorded PDF and does not replace
    // the previous one.
    EXPECT_EQ(m_history->items().size(), qsizetype(std::size(cases)));
}

TEST_F(ImageToPDFViewTest, AnImageGoneBeforeTheRunFailsItAndKeepsThePreviousResult)
{
    m_view->importCard()->importPaths({input(QStringLiteral("a.jpg"), filled({50, 50}, Qt::red)),
        input(QStringLiteral("b.jpg"), filled({50, 50}, Qt::blue))});
    waitForPages(2);
    const QString first = generate();
    ASSERT_FALSE(first.isEmpty());

    // The path is taken from the page list, because that staged copy is what the run reads.
    // Removing the image written by input() would leave the copy in place.
    ASSERT_TRUE(QFile::remove(m_view->state().pageList().pages().at(1).path));
    // generate() is not used here, because it expects a run without an error. click() also turns
    // the event loop, so this run may already be over when it returns.
    click(QStringLiteral("image-to-pdf-generate"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->isBusy(); }, imageToPDFViewTimeout));
    ASSERT_TRUE(m_view->error());
    EXPECT_EQ(m_view->error()->kind(), ProcessingError::Kind::unreadableFile);
    // Neither the list nor the layout has changed since the first run, so its result still stands;
    // a failed run does not clear it.
    EXPECT_EQ(m_view->state().resultPath(), first);
    EXPECT_EQ(m_history->items().size(), 1);

    // The alert shows the error; closing it clears it.
    auto *errorView = find<ProcessingErrorView>(QStringLiteral("image-to-pdf-error"));
    // The error can be set before its alert exists, so the alert is waited for before it is
    // closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorView->alert() != nullptr; }, imageToPDFViewTimeout));
    errorView->alert()->reject();
    EXPECT_FALSE(m_view->error());
}

} // namespace
