// The scan and OCR screen on the offscreen platform: photos picked from a real library
// folder, real recognition, the page strip, the result panel and text files recorded in a
// real history.
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/RunCompletion.h"
#include "features/documents/scan/IDDocumentScanService.h"
#include "features/documents/scan/ScanAndOCRToolView.h"
#include "features/documents/scan/ScanPageOutput.h"
#include "features/documents/scan/ScanRecognitionPanel.h"
#include "app/ToolDestinationRouter.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PDFPreview.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ResultImagePreview.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"
#include "support/SpokenNames.h"
#include "support/LayoutSettling.h"
#include "support/LimitedRerun.h"
#include "support/RefusedHistory.h"
#include "support/RenderedText.h"
#include "support/SyntheticPagePhoto.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Milliseconds. The waits return as soon as their condition holds, so the length of this bound
// costs time just when something has gone wrong.
constexpr int scanAndOCRToolViewTimeout = 120'000;

// English only: the quickest engine, for the runs whose words do not matter.
OCRService englishOCR()
{
    // The first callable names the supported languages, the second the preferred ones. Both are
    // fixed, so these runs do not depend on the languages installed.
    return OCRService(
        [] { return QStringList {QStringLiteral("en-US")}; }, [] { return QStringList {QStringLiteral("en-US")}; });
}

// A page in `color` with a black top-left quarter, long side over the PDF's limit.
ScannedDocumentPage colouredPage(const QColor &color, const QSize &size = QSize(2400, 1600))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // The temporary painter ends with this statement, so the drawing is complete and the image is
    // no longer being painted on when it is handed to the page.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::black);
    return ScannedDocumentPage(image);
}

// The order matters: the export tests compare output page i with entry i. A different channel
// dominates in each colour, so swapped pages cannot pass for one another.
const QList<QColor> pageColours {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 60, 220)};

QList<ScannedDocumentPage> colouredPages()
{
    QList<ScannedDocumentPage> pages;
    for (const QColor &color : pageColours)
        pages.append(colouredPage(color));
    return pages;
}

// Whether `image` shows the page of `color`: black top-left, the colour bottom-right.
bool showsPage(const QImage &image, const QColor &color)
{
    // A tolerance of 24 per channel, since the pages compared have been through JPEG, which does
    // not keep exact colours.
    const auto near = [](QColor a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
            && std::abs(a.blue() - b.blue()) < 24;
    };
    const int w = image.width();
    const int h = image.height();
    // Both points lie in the middle of their quarters, far from the edges where colours blend. At
    // 480 by 320 they are (120, 80) and (360, 240). A page turned upside down fails as well, as
    // its black quarter would be at the bottom right.
    return near(image.pixelColor(w / 4, h / 4), Qt::black) && near(image.pixelColor(w * 3 / 4, h * 3 / 4), color);
}

// Files named with `prefix` anywhere under `root`.
QStringList filesStartingWith(const QString &root, const QString &prefix)
{
    QStringList found;
    // The search goes into subfolders, since a leftover may lie below the root rather than in it.
    // An empty result is what the callers hope for.
    QDirIterator it(root, {prefix + QLatin1Char('*')}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

QImage blankImage(const QSize &size = QSize(600, 800))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

ScannedDocumentPage textPage(const QString &line)
{
    // One short line in large type on white, clear enough for the tests to compare the recognized
    // text exactly instead of by error rate.
    return ScannedDocumentPage(RenderedText::page({line}, RenderedText::latinFamily, 32, QSize(900, 300)));
}

// Holds one open screen with its clock and its photo library folder. A test calls open() before
// the helpers that look into m_view. The view works with real files, settings and background runs,
// so SetUp and TearDown clear what would carry over from one test to the next.
class ScanAndOCRToolViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // The panel stores its font size in the settings. A size left there would change the
        // starting value of 16 that the font test expects.
        Settings::standard().remove(ScanRecognitionPanel::fontSizeSettingKey);
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, library());
        // Saving an image does not create missing folders, so the library has to exist before
        // photo() writes into it.
        QDir().mkpath(library());
    }

    void TearDown() override
    {
        // A test may end while a run is still going. The view is destroyed once it is idle. The
        // router test never calls open(), so there may be no view at all.
        if (m_view) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->isBusy(); }, scanAndOCRToolViewTimeout));
        }
        // The view goes before the setting and the exported files, so it does not see its library
        // or its results vanish.
        m_view.reset();
        Settings::standard().remove(PhotoLibrary::folderSettingKey);
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }

    // The returned reference is valid until m_view is reset or replaced. On a second call the new
    // view is built before the assignment destroys the old one, so tests that reopen the screen
    // reset m_view first.
    ScanAndOCRToolView &open(IDScanMode mode, OCRService ocr = englishOCR())
    {
        m_view = std::make_unique<ScanAndOCRToolView>(mode, *m_history, nullptr, std::move(ocr), m_clock);
        m_view->resize(1000, 1400);
        m_view->show();
        return *m_view;
    }

    QString library() const { return m_folder.filePath(QStringLiteral("library")); }

    // The format is given apart from the name: a caller that names a .jpg has to pass "JPEG" too,
    // or the file would hold PNG data.
    QString photo(const QString &name, const QImage &image, const char *format = "PNG") const
    {
        const QString path = QDir(library()).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // A file named as a photo whose content is cut off after the JPEG header.
    QString damagedPhoto() const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        blankImage().save(&buffer, "JPEG");
        const QString path = QDir(library()).filePath(QStringLiteral("damaged.jpg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The first 40 bytes still mark the file as a JPEG, but no picture can be decoded from
        // them.
        file.write(bytes.left(40));
        return path;
    }

    // Being idle is not enough for checks on widgets: objects given to deleteLater() would still
    // be found by name. Their deletion is sent explicitly, because processEvents() alone may leave
    // it pending, and the remaining events then bring the widgets up to date.
    void waitIdle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->isBusy(); }, scanAndOCRToolViewTimeout));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Pages handed in as the import sheet does, then a run started by a selection that adds none.
    void recognizeInjected(const QList<ScannedDocumentPage> &pages)
    {
        // This call alone starts no recognition. It puts the pages in place at once, so they are
        // there when the load below ends and the run begins.
        m_view->handleScanPages(pages);
        // The damaged photo adds no page, yet the end of its load starts a run over the pages now
        // held, including those from earlier calls.
        m_view->loadPickedPhotos({damagedPhoto()});
    }

    // False for a hidden widget and for a missing one, so a negative check does not care whether
    // the screen hides a part or removes it. Visibility is taken relative to the view, so it does
    // not depend on the window being exposed on the platform.
    bool shown(const QString &name) const
    {
        QWidget *widget = m_view->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(m_view.get());
    }

    QAbstractButton *button(const QString &name) const
    {
        // The search covers the whole object tree below the view, which includes its open dialogs.
        // That is how the buttons of the inspection sheet are reached through the same helper as
        // those of the screen.
        auto *found = m_view->findChild<QAbstractButton *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Every later insert into the history is refused by the database.
    void refuseHistoryWrites() { ::refuseHistoryWrites(historyPath()); }

    // The action button named `name` of the completion card, if it offers one.
    QAbstractButton *resultAction(const QString &name) const
    {
        // The search stays within the completion card. Null means either that there is no card or
        // that the card lacks the action, so a check for a missing action needs another sign that
        // the card is there.
        auto *card = m_view->findChild<ProcessingResultCard *>(QStringLiteral("scan-ocr-result"));
        return card ? card->findChild<QAbstractButton *>(name) : nullptr;
    }

    // Takes the user's path: the page in the strip, its inspection sheet, the crop button, then
    // the pause. The index counts from zero. It suits pages without markup, since a marked page
    // first asks a question that needs a queued answer.
    void openCropEditorOn(int index)
    {
        button(QStringLiteral("scan-page-%1").arg(index))->click();
        ASSERT_NE(m_view->inspectionSheet(), nullptr);
        button(QStringLiteral("scan-page-review-crop"))->click();
        passCropHandOver();
        ASSERT_NE(m_view->cropEditor(), nullptr);
    }

    // The pause before the crop editor, after the queued calls and with the closed sheet gone, as
    // the event loop would have it.
    void passCropHandOver(int extraMs = 0)
    {
        QCoreApplication::processEvents();
        // The clock stands still unless a test moves it, so the editor cannot open early. The
        // extra time is for tests that expect no editor: going 100 past the pause shows that none
        // was merely late.
        m_clock.advance(ScanAndOCRToolView::cropHandOverMilliseconds + extraMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared before the view so that it is destroyed after it: members go in reverse order, and
    // the view was handed this clock.
    ManualClock m_clock;
    std::unique_ptr<ScanAndOCRToolView> m_view;
};

TEST_F(ScanAndOCRToolViewTest, RouterOpensBothModesWithTheirHeaders)
{
    // The localization keys are partly Chinese text, which is why the table is read as UTF-8. The
    // artwork belongs to the ID screen; the document screen has to report none.
    const struct
    {
        const char *toolID;
        IDScanMode mode;
        const char *titleKey;
        bool artwork;
    } cases[] = {{"scan-ocr", IDScanMode::document, "扫描与文字识别", false},
        {"scan-id", IDScanMode::idDocument, "scan.id.mac.title", true}};
    for (const auto &c : cases) {
        // The test owns this screen itself. It stays outside m_view, so TearDown does not wait for
        // it, and the test starts no run on it.
        std::unique_ptr<QWidget> screen(
            ToolDestinationRouter::destination(QString::fromUtf8(c.toolID), m_history.get()));
        auto *view = qobject_cast<ScanAndOCRToolView *>(screen.get());
        ASSERT_NE(view, nullptr) << c.toolID;
        EXPECT_EQ(view->mode(), c.mode);
        EXPECT_EQ(view->screenTitle(), AppLocalization::string(QString::fromUtf8(c.titleKey)));
        EXPECT_EQ(view->header()->resolvedArtwork().has_value(), c.artwork);
        if (c.artwork) {
            EXPECT_EQ(view->header()->resolvedArtwork()->imageName, QStringLiteral("ToolArtScanID"));
        }
        EXPECT_TRUE(view->scannedPages().isEmpty());
        EXPECT_FALSE(view->resultPath() || view->error() || view->isBusy());
    }
}

// Three generated page photos picked through the picker, read, shown and exported.
TEST_F(ScanAndOCRToolViewTest, PickedPhotosAreRecognizedShownAndExported)
{
    const QStringList lines[]
        = {RenderedText::latinLines(1, 2), RenderedText::chineseLines(2, 2), RenderedText::latinLines(3, 2)};
    for (int i = 0; i < 3; ++i) {
        SyntheticPagePhoto::Options options;
        options.size = QSize(1200, 900);
        // The corners are fractions of the photo. The page covers 0.96 of each side, 1152 by 864
        // pixels, close to its drawn size of 1150 by 860, so the text keeps nearly its own scale
        // and can be read without straightening.
        options.corners = std::array<QPointF, 4> {
            QPointF(0.02, 0.02), QPointF(0.98, 0.02), QPointF(0.98, 0.98), QPointF(0.02, 0.98)};
        options.page = RenderedText::page(
            lines[i], i == 1 ? RenderedText::chineseFamily : RenderedText::latinFamily, 36, QSize(1150, 860));
        photo(QStringLiteral("page-%1.jpg").arg(i), SyntheticPagePhoto::make(quint32(i), options).image, "JPEG");
    }
    // Real installed languages with zh-Hans preferred: the run has to read Chinese and English
    // pages in one go, which the English engine of the other tests could not.
    ScanAndOCRToolView &view = open(IDScanMode::document,
        OCRService(
            [] { return OCRService::installedLanguages(); }, [] { return QStringList {QStringLiteral("zh-Hans")}; }));
    EXPECT_FALSE(shown(QStringLiteral("scan-page-strip")));
    button(QStringLiteral("scan-photo-picker"))->click();
    auto *picker = view.findChild<PhotoPickerDialog *>(QStringLiteral("photo-picker"));
    ASSERT_NE(picker, nullptr);
    // The picker reads the folder in the background, so its items can be counted and clicked once
    // the refresh is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->isRefreshing(); }, scanAndOCRToolViewTimeout));
    ASSERT_EQ(picker->paths().size(), 3);
    for (int i = 0; i < 3; ++i)
        picker->findChild<QAbstractButton *>(QStringLiteral("photo-picker-item-%1").arg(i))->click();
    picker->findChild<QAbstractButton *>(QStringLiteral("photo-picker-add"))->click();

    // The progress exists while the run is going and is gone afterwards, so it has to be caught
    // before waitIdle().
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.ocrProgress().has_value(); }, scanAndOCRToolViewTimeout));
    EXPECT_TRUE(view.waitHost()->isWaiting());
    EXPECT_TRUE(shown(QStringLiteral("scan-ocr-progress")));
    waitIdle();
    EXPECT_EQ(view.scannedPages().size(), 3);
    EXPECT_FALSE(view.error());
    EXPECT_TRUE(shown(QStringLiteral("scan-ocr-panel-card")));
    // Newest first in the picker: the pages come in the order they were picked.
    const QStringList pageTexts = view.text().split(QStringLiteral("\n\n"));
    ASSERT_EQ(pageTexts.size(), 3) << view.text().toStdString();
    for (const QString &pageText : pageTexts) {
        // The three files are written in quick succession, so the test does not rely on which page
        // the picker lists first. Each recognized text is compared with the three expected ones
        // and its lowest error counts. The start value of 1 is the rate of a text that is wrong
        // throughout.
        double best = 1;
        for (const QStringList &expected : lines)
            best = std::min(best, RenderedText::characterErrorRate(expected.join(QLatin1Char('\n')), pageText));
        EXPECT_LE(best, 0.05) << pageText.toStdString();
    }

    button(QStringLiteral("ocr-export"))->click();
    ASSERT_TRUE(view.resultPath().has_value());
    QFile file(*view.resultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), view.text());
    EXPECT_EQ(m_history->items().size(), 1);
    EXPECT_TRUE(shown(QStringLiteral("scan-ocr-result")));
}

// Three of the five large photos fit, the other two do not, and the smaller one at the end still
// does, which makes four pages. A photo over the budget is passed over and does not end the
// selection.
TEST_F(ScanAndOCRToolViewTest, PixelBudgetKeepsWhatFitsInSelectionOrder)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << photo(QStringLiteral("large-%1.jpg").arg(i), blankImage(QSize(4000, 3000)), "JPEG");
    paths << photo(QStringLiteral("medium.jpg"), blankImage(QSize(2000, 1500)), "JPEG");
    ScanAndOCRToolView &view = open(IDScanMode::photo);
    view.loadPickedPhotos(paths);
    // The count goes up before the call returns and stands for the whole selection, not for its
    // six files. The wait display depends on it, so it has to show at once.
    EXPECT_EQ(view.pendingInputLoads(), 1);
    EXPECT_TRUE(view.waitHost()->isWaiting());
    waitIdle();
    EXPECT_EQ(view.pendingInputLoads(), 0);
    EXPECT_FALSE(view.waitHost()->isWaiting());
    ASSERT_EQ(view.scannedPages().size(), 4);
    // Large photos are reduced to a long side of 2400, from 4000 by 3000 to 2400 by 1800. The last
    // one is below that and keeps its size.
    EXPECT_EQ(view.scannedPages().first().processedImage.size(), QSize(2400, 1800));
    EXPECT_EQ(view.scannedPages().last().processedImage.size(), QSize(2000, 1500));
    // Photo mode recognizes nothing.
    EXPECT_TRUE(view.text().isEmpty());
}

TEST_F(ScanAndOCRToolViewTest, SelectionThatAllFailsStillRestartsRecognition)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.setText(QStringLiteral("earlier"));
    recognizeInjected({textPage(QStringLiteral("Hello world"))});
    // The photo is still loading here, so no tap has been given. By the time recognition reports
    // progress there has been exactly one, even though the selection added no page.
    EXPECT_EQ(view.haptics().count(HapticFeedback::Event::light), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.ocrProgress().has_value(); }, scanAndOCRToolViewTimeout));
    EXPECT_EQ(view.haptics().count(HapticFeedback::Event::light), 1);
    EXPECT_EQ(view.scannedPages().size(), 1);
    waitIdle();
    // The new text replaces "earlier"; it is not added to it.
    EXPECT_EQ(view.text(), QStringLiteral("Hello world"));
}

TEST_F(ScanAndOCRToolViewTest, RunJoinsPageTextsAndKeepsTextOnFailure)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    // The blank page in the middle yields no text. It has to leave no gap: the texts are joined
    // with one empty line between them, not with a second separator for the page that gave
    // nothing.
    recognizeInjected({textPage(QStringLiteral("First page")), ScannedDocumentPage(blankImage()),
        textPage(QStringLiteral("Third page"))});
    // Waits for the exact step at which one of three pages is done. The label then names page 2,
    // the one being read, not the number completed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.ocrProgress() == OCRProgress {1, 3}; }, scanAndOCRToolViewTimeout));
    EXPECT_EQ(view.ocrProgress()->pageNumber(), 2);
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("scan-ocr-progress"))->text(), view.ocrProgress()->description());
    waitIdle();
    EXPECT_EQ(view.text(), QStringLiteral("First page\n\nThird page"));
    EXPECT_FALSE(view.ocrProgress());

    // A page without pixels fails the run: the text stays, the error shows.
    const ScannedDocumentPage broken(QUuid::createUuid(), QImage(), DocumentQuad::fullImage(),
        DocumentFilterMode::original, QImage(), ScanMode::document, 0, false);
    // The broken page becomes the fourth. The run goes over the earlier three as well, yet its
    // failure must not leave a partial text behind.
    recognizeInjected({broken});
    waitIdle();
    ASSERT_TRUE(view.error().has_value());
    EXPECT_EQ(view.error()->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_EQ(view.text(), QStringLiteral("First page\n\nThird page"));
    EXPECT_FALSE(view.ocrProgress());
}

// A run that succeeds without finding words empties the text, unlike a failed run, which keeps the
// old one. The panel follows the text, so it goes too.
TEST_F(ScanAndOCRToolViewTest, NoTextHidesThePanel)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.setText(QStringLiteral("earlier"));
    EXPECT_TRUE(shown(QStringLiteral("scan-ocr-panel-card")));
    recognizeInjected({ScannedDocumentPage(blankImage())});
    waitIdle();
    EXPECT_EQ(view.text(), QString());
    EXPECT_FALSE(shown(QStringLiteral("scan-ocr-panel-card")));
}

TEST_F(ScanAndOCRToolViewTest, OverlappingRunsLeaveTheLatestText)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    recognizeInjected({textPage(QStringLiteral("Alpha")), textPage(QStringLiteral("Bravo"))});
    waitIdle();
    ASSERT_EQ(view.text(), QStringLiteral("Alpha\n\nBravo"));
    // Two quick moves: the first run is still going when the second starts.
    view.movePage(0, 1);
    // The second argument is an offset, not a target index. Moving page 0 by one twice restores
    // the order: Alpha Bravo, Bravo Alpha, Alpha Bravo. Had the first run won, the text would
    // start with Bravo.
    view.movePage(0, 1);
    EXPECT_TRUE(view.isBusy());
    waitIdle();
    EXPECT_EQ(view.text(), QStringLiteral("Alpha\n\nBravo"));
    // One more swap, this time from the other side, shows that a single move does change the text,
    // so the result above was not just the old text left in place.
    view.movePage(1, -1);
    waitIdle();
    EXPECT_EQ(view.text(), QStringLiteral("Bravo\n\nAlpha"));
}

TEST_F(ScanAndOCRToolViewTest, StripShowsArrowsWhereANeighbourExistsAndRenumbers)
{
    ScanAndOCRToolView &view = open(IDScanMode::photo);
    view.handleScanPages({ScannedDocumentPage(blankImage(QSize(300, 400)))});
    // Gives the left and the right arrow of a page, in that order. Events are processed first so
    // that updates of the strip still waiting are done before the buttons are looked up.
    const auto arrows = [&](int index) {
        QCoreApplication::processEvents();
        return std::pair {shown(QStringLiteral("scan-page-move-left-%1").arg(index)),
            shown(QStringLiteral("scan-page-move-right-%1").arg(index))};
    };
    EXPECT_EQ(arrows(0), std::pair(false, false));
    EXPECT_TRUE(shown(QStringLiteral("scan-page-rotate-0")) && shown(QStringLiteral("scan-page-delete-0")));
    // The widths 300, 500 and 700 tell the pages apart after they are moved. The call adds to the
    // page already there and does not replace it.
    view.handleScanPages(
        {ScannedDocumentPage(blankImage(QSize(500, 400))), ScannedDocumentPage(blankImage(QSize(700, 400)))});
    EXPECT_EQ(arrows(0), std::pair(false, true));
    EXPECT_EQ(arrows(1), std::pair(true, true));
    EXPECT_EQ(arrows(2), std::pair(true, false));
    // The two arrows say which way they move the page.
    for (const auto &[name, key] : {std::pair {"scan-page-move-left-1", "scan.page.move-left"},
             std::pair {"scan-page-move-right-1", "scan.page.move-right"}}) {
        QAccessibleInterface *arrow = QAccessible::queryAccessibleInterface(button(QString::fromLatin1(name)));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->text(QAccessible::Name), AppLocalization::string(QString::fromLatin1(key))) << name;
    }
    // The loop compares each name with its own key and would pass even if both keys read the same.
    // This check makes sure that a listener can tell the two arrows apart.
    EXPECT_NE(AppLocalization::string(QStringLiteral("scan.page.move-left")),
        AppLocalization::string(QStringLiteral("scan.page.move-right")));

    const QUuid first = view.scannedPages()[0].id;
    button(QStringLiteral("scan-page-move-right-0"))->click();
    // The page moves as a whole: its id is now at index 1 and the page of width 500 has come to
    // index 0.
    EXPECT_EQ(view.scannedPages()[1].id, first);
    EXPECT_EQ(view.scannedPages()[0].processedImage.width(), 500);
    QCoreApplication::processEvents();
    // Object names count from zero, spoken page numbers from one: the widget scan-page-1 announces
    // page 2. After the move the names have to match the new places.
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("scan-page-1"))->accessibleName(),
        AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {qint64(2)}));

    button(QStringLiteral("scan-page-rotate-1"))->click();
    EXPECT_EQ(view.scannedPages()[1].id, first);
    // A quarter turn swaps the sides, from 300 by 400 to 400 by 300, and the page keeps its id, on
    // which selection and crop rely.
    EXPECT_EQ(view.scannedPages()[1].processedImage.size(), QSize(400, 300));
}

TEST_F(ScanAndOCRToolViewTest, DeletingTheOnlyPageRemovesStripAndText)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.handleScanPages({ScannedDocumentPage(blankImage())});
    view.setText(QStringLiteral("recognized"));
    EXPECT_TRUE(shown(QStringLiteral("scan-page-strip")));
    // Deleting from a document normally changes the text by a new run. With no page left there is
    // nothing to read, so the text is cleared directly and the view stays idle.
    button(QStringLiteral("scan-page-delete-0"))->click();
    EXPECT_TRUE(view.scannedPages().isEmpty());
    EXPECT_TRUE(view.text().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("scan-page-strip")));
    EXPECT_FALSE(shown(QStringLiteral("scan-ocr-panel-card")));
    EXPECT_FALSE(view.isBusy());
}

TEST_F(ScanAndOCRToolViewTest, IDModeKeepsAValidSelection)
{
    ScanAndOCRToolView &view = open(IDScanMode::idDocument);
    EXPECT_FALSE(view.selectedIDPage());
    // Three pages with the same picture: their ids are what sets them apart.
    const ScannedDocumentPage a(blankImage()), b(blankImage()), c(blankImage());
    view.handleScanPages({a, b});
    EXPECT_EQ(view.selectedIDPage(), a.id);
    view.handleScanPages({c});
    EXPECT_EQ(view.scannedPages().last().id, c.id);
    // The pages go from a, b, c to b, a, c, so index 1 now means a. Turning it keeps the
    // selection, since that follows the id and not the place. Deleting it passes the selection on
    // to b, and after the last two deletions c, which was left over, is gone too and nothing is
    // selected.
    view.movePage(0, 1);
    view.rotatePage(1);
    EXPECT_EQ(view.selectedIDPage(), a.id);
    view.deletePage(1);
    EXPECT_EQ(view.selectedIDPage(), b.id);
    view.deletePage(0);
    view.deletePage(0);
    EXPECT_FALSE(view.selectedIDPage());
}

TEST_F(ScanAndOCRToolViewTest, FontSizeStepsWithinBoundsAndIsKept)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.setText(QStringLiteral("text"));
    ScanRecognitionPanel *panel = view.recognitionPanel();
    EXPECT_EQ(panel->fontSize(), 16);
    // Each press adds 2 points: 16, 18, 20, 22.
    for (int i = 0; i < 3; ++i)
        button(QStringLiteral("ocr-font-larger"))->click();
    EXPECT_EQ(panel->fontSize(), 22);
    // The size runs from 12 to 28. At either end the button that would lead beyond it is disabled,
    // while the other one stays usable.
    const struct
    {
        double size;
        bool smaller, larger;
    } bounds[] = {{12, false, true}, {14, true, true}, {28, true, false}};
    for (const auto &b : bounds) {
        panel->setFontSize(b.size);
        EXPECT_EQ(button(QStringLiteral("ocr-font-smaller"))->isEnabled(), b.smaller) << b.size;
        EXPECT_EQ(button(QStringLiteral("ocr-font-larger"))->isEnabled(), b.larger) << b.size;
    }
    auto *menuButton = view.findChild<QToolButton *>(QStringLiteral("ocr-font-menu"));
    // The menu leads straight to a size, without steps, and the label of its button has to follow.
    menuButton->menu()->findChild<QAction *>(QStringLiteral("ocr-font-size-24"))->trigger();
    EXPECT_EQ(panel->fontSize(), 24);
    EXPECT_EQ(menuButton->text(), QStringLiteral("24 pt"));

    // The next visit starts where this one ended.
    m_view.reset();
    EXPECT_EQ(open(IDScanMode::document).recognitionPanel()->fontSize(), 24);
}

TEST_F(ScanAndOCRToolViewTest, ExpandButtonFollowsLengthAndLineFeeds)
{
    // "é" written as e and a combining accent: one character, two code units.
    const QString accented = QStringLiteral("e\u0301");
    // The limit is 160 characters as a reader counts them. The accented case has 160 characters in
    // 320 code units and still needs no button, so counting code units would be wrong. A line feed
    // asks for the button at any length: "short\nlines" has 11 characters.
    const struct
    {
        QString text;
        bool button;
    } cases[] = {
        {QString(160, QLatin1Char('a')), false},
        {QString(161, QLatin1Char('a')), true},
        {accented.repeated(160), false},
        {accented.repeated(161), true},
        {QStringLiteral("short\nlines"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScanRecognitionPanel::needsExpandButton(c.text), c.button) << c.text.size();
    ScanAndOCRToolView &view = open(IDScanMode::document);
    // Scanned markup is shown as written.
    view.setText(QStringLiteral("<b>one</b>\ntwo"));
    for (const char *name : {"ocr-text", "ocr-text-full"})
        EXPECT_EQ(view.findChild<QLabel *>(QString::fromLatin1(name))->textFormat(), Qt::PlainText) << name;
    EXPECT_TRUE(shown(QStringLiteral("ocr-expand")));
    button(QStringLiteral("ocr-expand"))->click();
    EXPECT_TRUE(view.recognitionPanel()->isExpanded());
    EXPECT_TRUE(shown(QStringLiteral("ocr-text-full")));
}

TEST_F(ScanAndOCRToolViewTest, CopiedStateEndsTwoSecondsAfterTheFirstCopy)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.setText(QStringLiteral("copy me"));
    button(QStringLiteral("ocr-copy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));
    EXPECT_TRUE(view.recognitionPanel()->hasCopiedText());
    // With D for the full duration, the second copy comes at D/2, the next check at D - 1 and the
    // last at D. A copy made while the state is on does not extend it, so it ends at D and not at
    // D + D/2. Both copies still give their tap.
    m_clock.advance(ScanRecognitionPanel::copiedStateDuration / 2);
    button(QStringLiteral("ocr-copy"))->click();
    EXPECT_EQ(view.haptics().count(HapticFeedback::Event::medium), 2);
    m_clock.advance(ScanRecognitionPanel::copiedStateDuration / 2 - 1);
    EXPECT_TRUE(view.recognitionPanel()->hasCopiedText());
    // The first copy's time is up; the second's is not.
    m_clock.advance(1);
    EXPECT_FALSE(view.recognitionPanel()->hasCopiedText()) << "cleared by the first copy's timer";
}

TEST_F(ScanAndOCRToolViewTest, ExportsEditedTextAsNewRecordedFiles)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.setText(QStringLiteral("第一版"));
    button(QStringLiteral("ocr-export"))->click();
    // An export that failed gives an empty path here, so the test goes on to fail in its
    // comparisons rather than read an empty optional.
    const QString first = view.resultPath().value_or(QString());
    button(QStringLiteral("ocr-edit"))->click();
    auto *editor = view.findChild<QPlainTextEdit *>(QStringLiteral("ocr-editor"));
    ASSERT_TRUE(editor->isVisibleTo(&view));
    // Changes in the editor reach the view's text at once, with no step to confirm them, so the
    // next export takes the edited words.
    editor->setPlainText(QStringLiteral("修改后的文字 edited"));
    EXPECT_EQ(view.text(), QStringLiteral("修改后的文字 edited"));
    button(QStringLiteral("ocr-export"))->click();
    const QString second = view.resultPath().value_or(QString());

    // The file's name reads in the interface language.
    const QRegularExpression name(
        QStringLiteral("^%1-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.txt$")
            .arg(QRegularExpression::escape(AppLocalization::string(QStringLiteral("OCR 识别文字")))));
    const struct
    {
        QString path;
        QString content;
    } files[] = {{first, QStringLiteral("第一版")}, {second, QStringLiteral("修改后的文字 edited")}};
    for (const auto &f : files) {
        EXPECT_TRUE(name.match(QFileInfo(f.path).fileName()).hasMatch()) << f.path.toStdString();
        QFile file(f.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), f.content.toUtf8());
    }
    EXPECT_NE(first, second);
    const QList<ProcessedItem> items = m_history->items();
    // The second export writes its own file and its own record. The first file still holds the
    // first version, as the loop above has read.
    ASSERT_EQ(items.size(), 2);
    for (const ProcessedItem &item : items)
        EXPECT_EQ(item.toolID, QStringLiteral("scan-ocr"));
    EXPECT_EQ(view.resultPath(), second);
}

TEST_F(ScanAndOCRToolViewTest, RefusedHistorySaveLeavesTheFileUnshown)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    // Refused from here on, after the screen has been opened, so the insert made by the export is
    // the one that fails.
    refuseHistoryWrites();
    view.setText(QStringLiteral("text"));
    button(QStringLiteral("ocr-export"))->click();
    ASSERT_TRUE(view.error().has_value());
    EXPECT_EQ(view.error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_FALSE(view.resultPath());
    // The file is written before it is recorded, so a refused record leaves it on disk. It is just
    // not presented as a result.
    EXPECT_EQ(QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files).size(), 1);
}

TEST_F(ScanAndOCRToolViewTest, InspectionSheetShowsThePageAndDoneChangesNothing)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.handleScanPages(colouredPages());
    const QList<ScannedDocumentPage> before = view.scannedPages();
    button(QStringLiteral("scan-page-2"))->click();
    ScanPageReviewDialog *sheet = view.inspectionSheet();
    ASSERT_NE(sheet, nullptr);
    // The index counts from zero while the title counts from one, so index 2 is shown as page 3.
    EXPECT_EQ(view.inspectingItem()->pageIndex, 2);
    EXPECT_EQ(sheet->windowTitle(), AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {3}));
    auto *image = sheet->findChild<ResultImagePreview *>(QStringLiteral("scan-page-review-image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image(), before.at(2).processedImage);
    button(QStringLiteral("scan-page-review-done"))->click();
    EXPECT_FALSE(view.inspectingItem());
    // Going past the pause that precedes the crop editor shows that Done, unlike the crop button,
    // has not asked for one.
    passCropHandOver(100);
    EXPECT_EQ(view.cropEditor(), nullptr);
    ASSERT_EQ(view.scannedPages().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view.scannedPages().at(i).processedImage, before.at(i).processedImage);
}

TEST_F(ScanAndOCRToolViewTest, MarkupAlertGuardsTheCropEditor)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    // Equal pages but for the flag, which alone decides whether a crop asks first: cropping a page
    // with markup would lose that markup.
    ScannedDocumentPage plain = colouredPage(Qt::red);
    ScannedDocumentPage marked = colouredPage(Qt::blue);
    marked.hasMarkup = true;
    view.handleScanPages({plain, marked});

    // Without markup the sheet closes at once and the editor follows a moment later.
    button(QStringLiteral("scan-page-0"))->click();
    button(QStringLiteral("scan-page-review-crop"))->click();
    EXPECT_FALSE(view.inspectingItem());
    // The editor does not open in the same step as the sheet closes. It has to wait for the pause,
    // which the standing clock holds back until the next line.
    EXPECT_EQ(view.cropEditor(), nullptr);
    passCropHandOver();
    ASSERT_NE(view.cropEditor(), nullptr);
    EXPECT_EQ(view.croppingItem()->page->id, plain.id);
    view.cropEditor()->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.cancel"))->click();
    EXPECT_FALSE(view.croppingItem());

    button(QStringLiteral("scan-page-1"))->click();
    ScanPageReviewDialog *sheet = view.inspectionSheet();
    // The answer is queued before the click, because the click itself brings up the question and
    // needs the answer there and then.
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    button(QStringLiteral("scan-page-review-crop"))->click();
    // Taking the boxes also empties the list, so the count after the second question is 1 again
    // and not 2.
    const QList<MessageBoxes::Shown> asked = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().text, AppLocalization::string(QStringLiteral("scan.markup.loss.message")));
    EXPECT_EQ(asked.first().buttonTitles,
        (QStringList {AppLocalization::string(QStringLiteral("scan.markup.loss.confirm")),
            AppLocalization::string(QStringLiteral("common.cancel"))}));
    passCropHandOver(100);
    // After Cancel the very same sheet is still open, not a new one, and no editor follows even
    // after the pause.
    EXPECT_EQ(view.inspectionSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(view.cropEditor(), nullptr);

    // The same question again, now confirmed. It is asked on each attempt, so an earlier Cancel is
    // not remembered as an answer.
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    button(QStringLiteral("scan-page-review-crop"))->click();
    EXPECT_EQ(MessageBoxes::takeAnsweredBoxes().size(), 1);
    passCropHandOver();
    ASSERT_NE(view.cropEditor(), nullptr);
    EXPECT_EQ(view.croppingItem()->page->id, marked.id);
    EXPECT_FALSE(view.inspectingItem());
}

TEST_F(ScanAndOCRToolViewTest, CropCancelKeepsAndConfirmReplacesOnlyThatPage)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.handleScanPages(colouredPages());
    view.setText(QStringLiteral("kept text"));
    // A text file and the page images are made first, so that the test can see both survive a
    // cancelled crop and both go after a confirmed one.
    button(QStringLiteral("ocr-export"))->click();
    view.exportPageImages();
    waitIdle();
    ASSERT_TRUE(view.resultPath() && view.imageOutputPaths());
    // Without text the crop starts no recognition of the colour pages.
    view.setText(QString());
    // A copy, so the pages compared below are those from before the crop, whatever the view
    // changes meanwhile.
    const QList<ScannedDocumentPage> before = view.scannedPages();

    openCropEditorOn(1);
    view.cropEditor()->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.cancel"))->click();
    EXPECT_TRUE(view.resultPath() && view.imageOutputPaths());
    EXPECT_EQ(view.scannedPages().at(1).processedImage, before.at(1).processedImage);

    openCropEditorOn(1);
    QuadCropView *editor = view.cropEditor();
    editor->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.rotate"))->click();
    editor->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.done"))->click();
    // The page is flattened anew in the background and the editor closes when that is done. Until
    // then the old page would still be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.cropEditor() == nullptr; }, scanAndOCRToolViewTimeout));
    const QList<ScannedDocumentPage> &after = view.scannedPages();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.at(1).id, before.at(1).id);
    // One press of the button is one quarter turn. The rotation is kept with the page, under the
    // same id.
    EXPECT_EQ(after.at(1).scanRotation, 1);
    for (int i : {0, 2}) {
        EXPECT_EQ(after.at(i).id, before.at(i).id);
        EXPECT_EQ(after.at(i).processedImage, before.at(i).processedImage);
    }
    // The files made earlier no longer match the pages, so the screen stops offering them.
    EXPECT_FALSE(view.resultPath());
    EXPECT_FALSE(view.imageOutputPaths());
    EXPECT_FALSE(shown(QStringLiteral("scan-ocr-result")));
    EXPECT_FALSE(view.ocrProgress());
}

// Moving the corners flattens the page anew and its text is recognized again.
TEST_F(ScanAndOCRToolViewTest, RecropRecognizesThePageAgain)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    // Two lines on one page, one in the upper half and one in the lower, so that moving one edge
    // can cut off exactly one of them.
    const QImage two = RenderedText::page(
        {QStringLiteral("Alpha"), QStringLiteral("Bravo")}, RenderedText::latinFamily, 32, QSize(480, 220));
    recognizeInjected({ScannedDocumentPage(two)});
    waitIdle();
    ASSERT_EQ(view.text(), QStringLiteral("Alpha\nBravo"));

    openCropEditorOn(0);
    QuadCropState &crop = view.cropEditor()->state();
    // The top edge goes down between the lines.
    using Corner = QuadCropState::CornerPosition;
    // Points are fractions of the image, with y growing downwards. Both top corners go to 0.55 and
    // keep their x, so the edge stays level and what remains is the lower part with "Bravo".
    for (Corner corner : {Corner::topLeft, Corner::topRight})
        crop.updateCorner(corner, QPointF(crop.pointForCorner(corner).x(), 0.55));
    // The state may refuse or adjust a corner. Had it done so, the text below would prove nothing,
    // so the new place is checked first.
    ASSERT_DOUBLE_EQ(crop.pointForCorner(Corner::topLeft).y(), 0.55);
    view.cropEditor()->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.done"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.cropEditor() == nullptr; }, scanAndOCRToolViewTimeout));
    // The run has started by the time the editor is gone, because the page had text that no longer
    // fits it. In the crop test above the text was empty and no run began.
    EXPECT_TRUE(view.ocrProgress().has_value());
    waitIdle();
    EXPECT_EQ(view.text(), QStringLiteral("Bravo"));
    // The editor holds its own copy of the text and has to be brought up to date as well, or later
    // editing would start from the old words.
    EXPECT_EQ(view.findChild<QPlainTextEdit *>(QStringLiteral("ocr-editor"))->toPlainText(), QStringLiteral("Bravo"));

    button(QStringLiteral("ocr-export"))->click();
    ASSERT_TRUE(view.resultPath().has_value());
    QFile file(*view.resultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("Bravo"));
}

// Page 1 straightened to a portrait page, page 2 a landscape photo: together, fitted to the width
// of the result's preview, about as tall as the preview, and shorter once a scroll bar takes
// some of that width.
TEST_F(ScanAndOCRToolViewTest, TheResultOfAStraightenedPageSettles)
{
    // The first pass just starts the rerun, expects it to succeed and returns. The rerun finds
    // itself in the child and goes on to the body. The first limit is 4 << 30, that is 4294967296.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(4) << 30, 120);
        return;
    }
    SyntheticPagePhoto::Options portrait;
    // The page leaves a margin of a tenth of the photo on each side, so there is an outline to
    // detect and the straightened page differs from the photo.
    portrait.corners
        = std::array<QPointF, 4> {QPointF(0.1, 0.1), QPointF(0.9, 0.1), QPointF(0.9, 0.9), QPointF(0.1, 0.9)};
    SyntheticPagePhoto::Options landscape;
    landscape.size = QSize(1600, 960);
    const QStringList photos {photo(QStringLiteral("page-1.jpg"), SyntheticPagePhoto::make(1, portrait).image, "JPEG"),
        photo(QStringLiteral("page-2.jpg"), SyntheticPagePhoto::make(2, landscape).image, "JPEG")};
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.loadPickedPhotos(photos);
    waitIdle();
    ASSERT_EQ(view.scannedPages().size(), 2);

    openCropEditorOn(0);
    QuadCropView *editor = view.cropEditor();
    editor->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.auto-detect"))->click();
    // Detection runs in the background. Pressing Done before it ends would use the old corners.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->state().isBusy(); }, scanAndOCRToolViewTimeout));
    editor->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.done"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.cropEditor() == nullptr; }, scanAndOCRToolViewTimeout));
    waitIdle();
    const QSize straightened = view.scannedPages().at(0).processedImage.size();
    // The straightened page has to stand upright at about 4 to 3. Together with the landscape
    // photo, that shape brings about the heights described above.
    EXPECT_NEAR(double(straightened.height()) / straightened.width(), 4.0 / 3.0, 0.05);

    button(QStringLiteral("scan-create-pdf"))->click();
    waitIdle();
    ASSERT_TRUE(view.resultPath());
    auto *preview = view.findChild<PDFPreview *>();
    ASSERT_NE(preview, nullptr);
    // The preview loads its document after the run is over. Without the document there are no page
    // heights yet, and the layout would seem settled too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->document() != nullptr; }, scanAndOCRToolViewTimeout));
    EXPECT_TRUE(LayoutSettling::settles());
}

TEST_F(ScanAndOCRToolViewTest, CropOfAPageGoneMeanwhileChangesNothing)
{
    ScanAndOCRToolView &view = open(IDScanMode::photo);
    view.handleScanPages(colouredPages());
    openCropEditorOn(1);
    // The page goes while its editor is open, so index 1 now belongs to the page that was third.
    // The finished crop has to find its page by more than the place, or it would overwrite that
    // neighbour.
    view.deletePage(1);
    const QList<ScannedDocumentPage> before = view.scannedPages();
    view.cropEditor()->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.done"))->click();
    // The editor closes all the same, although there is no page left to take its result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.cropEditor() == nullptr; }, scanAndOCRToolViewTimeout));
    ASSERT_EQ(view.scannedPages().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(view.scannedPages().at(i).id, before.at(i).id);
        EXPECT_EQ(view.scannedPages().at(i).processedImage, before.at(i).processedImage);
    }
}

TEST_F(ScanAndOCRToolViewTest, PDFHoldsThePagesInOrderAndLeavesNoPageFiles)
{
    ScanAndOCRToolView &view = open(IDScanMode::photo);
    view.handleScanPages(colouredPages());
    const std::optional<QString> scratch = ScratchSpace::userRoot();
    ASSERT_TRUE(scratch);
    button(QStringLiteral("scan-create-pdf"))->click();
    // A second press while the first run goes on does nothing.
    view.generatePDF();
    waitIdle();
    ASSERT_FALSE(view.error()) << view.error()->localizationKey().toStdString();
    ASSERT_TRUE(view.resultPath());
    const QString pdf = *view.resultPath();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("images-to-pdf-")));
    // One file, though two runs were asked for: the second request came while the first was going
    // and was ignored, not queued.
    EXPECT_EQ(QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files).size(), 1);
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("scan-ocr"));
    EXPECT_TRUE(shown(QStringLiteral("scan-ocr-result")));

    QProcess qpdf;
    // The check uses the qpdf program, which has to be installed where the tests run. It judges
    // the file independently of the classes that wrote it.
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    ASSERT_TRUE(qpdf.waitForFinished(60'000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();

    const PdfDocument document = PdfDocument::open(pdf);
    ASSERT_EQ(document.pageCount(), 3);
    const PdfPageRenderer renderer(pdf);
    for (int i = 0; i < 3; ++i) {
        const QList<PdfPageImage> images = document.pageImages(i);
        ASSERT_EQ(images.size(), 1);
        // The page is stored as one JPEG and its long side is reduced from 2400 to 1800.
        EXPECT_EQ(images.first().filters, QStringList {QStringLiteral("/DCTDecode")});
        EXPECT_EQ(std::max(images.first().width, images.first().height), 1800);
        // 480 by 320 has the 3 to 2 shape of the pages, so the sample points fall into the middle
        // of their quarters.
        EXPECT_TRUE(showsPage(renderer.render(i, QSize(480, 320)), pageColours.at(i))) << i;
    }
    // The run needs page files on its way to the PDF. None may be left once it is over, neither in
    // the scratch space nor in the general temporary folder.
    EXPECT_TRUE(filesStartingWith(*scratch, ScanPageOutput::pageFilePrefix).isEmpty());
    EXPECT_TRUE(filesStartingWith(QDir::tempPath(), ScanPageOutput::pageFilePrefix).isEmpty());
}

TEST_F(ScanAndOCRToolViewTest, FailedPDFRunClearsImagesAndLeavesNoPageFiles)
{
    ScanAndOCRToolView &view = open(IDScanMode::photo);
    view.handleScanPages(colouredPages());
    button(QStringLiteral("scan-export-photos"))->click();
    waitIdle();
    ASSERT_TRUE(view.imageOutputPaths());
    // A file where the export folder belongs: the PDF cannot be written.
    const QString exports = FileExportService::liveDirectoryPath();
    ASSERT_TRUE(QDir(exports).removeRecursively());
    // A plain file now has the folder's name, so the folder cannot be created and writing fails
    // without any change of permissions.
    QFile blocker(exports);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    view.generatePDF();
    // Checked before the wait: the images are dropped as the PDF run starts, not when it succeeds,
    // so they stay gone after the failure.
    EXPECT_FALSE(view.imageOutputPaths());
    waitIdle();
    // Removed before the checks that could end the test, as TearDown expects a folder at this path
    // and would not remove a file.
    ASSERT_TRUE(blocker.remove());
    ASSERT_TRUE(view.error());
    EXPECT_EQ(view.error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_FALSE(view.resultPath());
    EXPECT_FALSE(shown(QStringLiteral("scan-images-result")));
    EXPECT_TRUE(filesStartingWith(*ScratchSpace::userRoot(), ScanPageOutput::pageFilePrefix).isEmpty());
}

TEST_F(ScanAndOCRToolViewTest, PageImagesAreRecordedOnceUntilTheNextPDF)
{
    ScanAndOCRToolView &view = open(IDScanMode::photo);
    view.handleScanPages(colouredPages());
    EXPECT_TRUE(shown(QStringLiteral("scan-export-photos")));
    button(QStringLiteral("scan-export-photos"))->click();
    waitIdle();
    ASSERT_TRUE(view.imageOutputPaths());
    const QStringList paths = *view.imageOutputPaths();
    ASSERT_EQ(paths.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QFileInfo file(paths.at(i));
        EXPECT_EQ(file.absolutePath(), QFileInfo(FileExportService::liveDirectoryPath()).absoluteFilePath());
        EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("scan-image-export-%1-").arg(i)));
        // Neither the group nor others may read the exported pictures; the owner's own rights are
        // left out of the comparison.
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        QImageReader reader(paths.at(i));
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        // The images keep the full 2400 by 1600 of the pages. The reduction to 1800 belongs to the
        // PDF.
        EXPECT_EQ(image.size(), QSize(2400, 1600));
        EXPECT_TRUE(showsPage(image, pageColours.at(i))) << i;
    }
    QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 3);
    for (const ProcessedItem &item : std::as_const(items)) {
        EXPECT_EQ(item.toolID, QStringLiteral("scan-ocr"));
        // The three records share one time, which marks them as the output of a single run.
        EXPECT_EQ(item.createdAt, items.first().createdAt);
    }
    EXPECT_TRUE(shown(QStringLiteral("scan-images-result")));
    EXPECT_FALSE(shown(QStringLiteral("scan-export-photos")));

    // While the images are still offered, a further request writes nothing, so there are still
    // three files and three records.
    view.exportPageImages();
    waitIdle();
    EXPECT_EQ(m_history->items().size(), 3);
    EXPECT_EQ(QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files).size(), 3);

    button(QStringLiteral("scan-create-pdf"))->click();
    waitIdle();
    // The new PDF takes the place of the images as the result, so exporting them is possible
    // again.
    EXPECT_TRUE(shown(QStringLiteral("scan-export-photos")));
    ASSERT_NE(resultAction(QStringLiteral("result-export-images")), nullptr);
    resultAction(QStringLiteral("result-export-images"))->click();
    waitIdle();
    // Three images, one PDF and three images again make seven records.
    EXPECT_EQ(m_history->items().size(), 7);
    EXPECT_EQ(resultAction(QStringLiteral("result-export-images")), nullptr);
}

TEST_F(ScanAndOCRToolViewTest, RetryRepeatsWhatMadeTheResult)
{
    // The suffix of the result decides, in upper or lower case: "a.DOCX" and "a.XlSx" are refused
    // like "a.xlsx". Other suffixes in the table can be made again.
    const struct
    {
        const char *path;
        bool retries;
    } cases[]
        = {{"a.pdf", true}, {"a.txt", true}, {"a.xlsx", false}, {"a.DOCX", false}, {"a.XlSx", false}, {"a.jpg", true}};
    for (const auto &c : cases)
        EXPECT_EQ(ScanAndOCRToolView::retriesResult(QString::fromUtf8(c.path)), c.retries) << c.path;

    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.handleScanPages(colouredPages());
    view.setText(QStringLiteral("again"));
    button(QStringLiteral("ocr-export"))->click();
    const QString first = view.resultPath().value_or(QString());
    // A text result offers no page images.
    EXPECT_EQ(resultAction(QStringLiteral("result-export-images")), nullptr);
    // Retry repeats the kind of export that made the result. Here it writes the text once more, as
    // a new file with a record of its own, and does not touch the first.
    resultAction(QStringLiteral("result-retry"))->click();
    waitIdle();
    ASSERT_TRUE(view.resultPath());
    EXPECT_NE(*view.resultPath(), first);
    EXPECT_EQ(QFileInfo(*view.resultPath()).suffix(), QStringLiteral("txt"));
    EXPECT_EQ(m_history->items().size(), 2);

    button(QStringLiteral("scan-create-pdf"))->click();
    waitIdle();
    const QString pdf = view.resultPath().value_or(QString());
    EXPECT_EQ(QFileInfo(pdf).suffix(), QStringLiteral("pdf"));
    resultAction(QStringLiteral("result-retry"))->click();
    waitIdle();
    // With the old path as the substitute, a missing result counts as unchanged and fails the
    // check.
    EXPECT_NE(view.resultPath().value_or(pdf), pdf);
    EXPECT_EQ(QFileInfo(view.resultPath().value_or(QString())).suffix(), QStringLiteral("pdf"));
}

TEST_F(ScanAndOCRToolViewTest, IDModeResultOffersNoPageImages)
{
    ScanAndOCRToolView &view = open(IDScanMode::idDocument);
    view.handleScanPages(colouredPages());
    view.generatePDF();
    waitIdle();
    ASSERT_TRUE(view.resultPath());
    // The retry button proves that the card is there, so the null in the next check really means
    // that the card does not offer page images.
    EXPECT_NE(resultAction(QStringLiteral("result-retry")), nullptr);
    EXPECT_EQ(resultAction(QStringLiteral("result-export-images")), nullptr);
    EXPECT_FALSE(shown(QStringLiteral("scan-create-pdf")));
}

TEST_F(ScanAndOCRToolViewTest, PickerLabelFollowsModeAndPages)
{
    // Looks the card up through m_view on each call, so the same helper serves the second screen
    // opened below.
    const auto title
        = [this] { return m_view->findChild<PhotoPickerCard *>(QStringLiteral("scan-photo-picker"))->titleText(); };
    open(IDScanMode::document);
    EXPECT_EQ(title(), AppLocalization::string(QStringLiteral("相册选文档")));
    EXPECT_FALSE(shown(QStringLiteral("scan-create-pdf")));
    // Without pages neither output run starts.
    m_view->generatePDF();
    m_view->exportPageImages();
    EXPECT_FALSE(m_view->isBusy());
    EXPECT_TRUE(m_history->items().isEmpty());
    m_view->handleScanPages({colouredPage(Qt::red)});
    // In document mode the label changes once there are pages, since the next selection adds to
    // them. The photo screen keeps one label throughout.
    EXPECT_EQ(title(), AppLocalization::string(QStringLiteral("追加相册文档")));
    EXPECT_TRUE(shown(QStringLiteral("scan-create-pdf")));
    // With pages present, document mode offers the PDF but not the separate images, which the
    // photo screen does offer.
    EXPECT_FALSE(shown(QStringLiteral("scan-export-photos")));
    m_view.reset();
    open(IDScanMode::photo);
    EXPECT_EQ(title(), AppLocalization::string(QStringLiteral("health.photo.choose")));
    m_view->handleScanPages({colouredPage(Qt::red)});
    EXPECT_EQ(title(), AppLocalization::string(QStringLiteral("health.photo.choose")));
}

TEST_F(ScanAndOCRToolViewTest, RefusedRecordingLeavesThePDFUnshownAndKeepsTheResult)
{
    ScanAndOCRToolView &view = open(IDScanMode::document);
    view.handleScanPages(colouredPages());
    view.setText(QStringLiteral("text"));
    button(QStringLiteral("ocr-export"))->click();
    // The text result from before the refusal. A run that cannot be recorded has to leave it in
    // place, not clear it.
    const std::optional<QString> before = view.resultPath();
    ASSERT_TRUE(before);
    refuseHistoryWrites();
    button(QStringLiteral("scan-create-pdf"))->click();
    waitIdle();
    ASSERT_TRUE(view.error());
    EXPECT_EQ(view.error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_EQ(view.resultPath(), before);
    // Two files are on disk: the exported text, which is taken out of the list by name, and the
    // PDF, which was written before its record was refused.
    QStringList files = QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files);
    EXPECT_TRUE(files.removeOne(QFileInfo(*before).fileName()));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.constFirst().endsWith(QStringLiteral(".pdf")));
}

// ID-document mode.

// A card photographed on a table, written as a JPEG file.
QString cardPhoto(const QString &path, const QColor &colour, quint32 seed)
{
    QImage card(856, 540, QImage::Format_RGB32);
    card.fill(colour);
    QPainter(&card).fillRect(40, 40, 220, 280, QColor(40, 40, 40));
    SyntheticPagePhoto::Options options;
    options.size = QSize(1600, 1200);
    options.page = card;
    // The corners are fractions of the photo, in the order top left, top right, bottom right,
    // bottom left. They are slightly askew, so the card has to be straightened and not just cut
    // out.
    options.corners = {{{0.2, 0.24}, {0.8, 0.22}, {0.81, 0.76}, {0.19, 0.77}}};
    EXPECT_TRUE(SyntheticPagePhoto::make(seed, options).image.save(path, "JPEG", 92));
    return path;
}

int reddishPixels(const QImage &image)
{
    // Looks at one pixel in nine, every third in both directions, so the result is a measure and
    // not a full count. Red has to stand out clearly: (200, 100, 100) counts, while a blue card at
    // (40, 90, 200), a green one at (40, 170, 90), grey and white do not.
    int count = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() < 150 && c.blue() < 150 && c.red() - c.green() > 60;
        }
    return count;
}

TEST_F(ScanAndOCRToolViewTest, IDModeImportsCardPhotosAndExportsARecordedSheet)
{
    ScanAndOCRToolView &view = open(IDScanMode::idDocument);
    EXPECT_TRUE(shown(QStringLiteral("scan-id-mac-import")));
    EXPECT_FALSE(shown(QStringLiteral("scan-id-panels")));
    EXPECT_FALSE(shown(QStringLiteral("scan-id-export")));

    // The dialog's answer is queued before pickFiles() asks for it. Blue and green cards are
    // chosen so that red on the finished sheet can come from nothing but the watermark.
    FileDialogs::queueFilesAnswer({cardPhoto(m_folder.filePath(QStringLiteral("front.jpg")), QColor(40, 90, 200), 3),
        cardPhoto(m_folder.filePath(QStringLiteral("back.jpg")), QColor(40, 170, 90), 4)});
    button(QStringLiteral("scan-id-mac-import"))->click();
    ASSERT_TRUE(view.scannerSheet());
    view.scannerSheet()->pickFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.scannedPages().size() == 2; }, scanAndOCRToolViewTimeout));
    // The sheet closes after the pages have arrived, so this needs a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.scannerSheet(); }, TestEnvironment::eventWaitMs));
    EXPECT_TRUE(shown(QStringLiteral("scan-id-panels")));
    EXPECT_EQ(view.selectedIDPage(), view.scannedPages().first().id);
    // Straightened cards, not whole photos.
    const QSize card = view.scannedPages().first().processedImage.size();
    // The card is 856 to 540, about 1.59, and the whole photo 1600 to 1200, about 1.33. The
    // allowed 0.15 is less than the gap between them, so a photo taken over unstraightened fails.
    EXPECT_NEAR(double(card.width()) / card.height(), 856.0 / 540.0, 0.15);

    EXPECT_FALSE(shown(QStringLiteral("scan-id-watermark-settings")));
    // Spaces and line feeds alone count as no watermark, so its settings stay hidden.
    view.setWatermark(QStringLiteral("  \n"));
    EXPECT_FALSE(shown(QStringLiteral("scan-id-watermark-settings")));
    view.setWatermark(QStringLiteral("仅供办理签证使用"));
    EXPECT_TRUE(shown(QStringLiteral("scan-id-watermark-settings")));
    IDWatermarkSettings strong;
    // Full opacity makes the red of the watermark strong enough for the pixel count further down.
    strong.opacity = 1;
    view.setIDWatermarkSettings(strong);
    view.setOutput(IDScanOutput::image);
    // The places on screen, taken before the run. The exported sheet has to show the cards exactly
    // there.
    const QList<QRectF> rects {view.idRect(0), view.idRect(1)};
    button(QStringLiteral("scan-id-export"))->click();
    // Edited during the run: the file keeps the text taken at its start.
    view.setWatermark(QString());
    waitIdle();
    ASSERT_FALSE(view.error());
    ASSERT_TRUE(view.resultPath());
    const QString jpeg = *view.resultPath();
    EXPECT_TRUE(QFileInfo(jpeg).fileName().startsWith(QStringLiteral("id-document-")));
    EXPECT_TRUE(jpeg.endsWith(QStringLiteral(".jpg")));
    const QImage sheet(jpeg);
    ASSERT_EQ(sheet.size(), QSize(1654, 2339));
    EXPECT_GT(reddishPixels(sheet), 50);
    for (const QRectF &r : rects) {
        // Just inside the card's top-left corner lies its dark patch.
        const QPoint inside(int(r.x() * 1654) + 12, int(r.y() * IDDocumentScanService::sheetUnitHeight) + 12);
        EXPECT_LT(sheet.pixelColor(inside).lightness(), 120);
        const QPoint outside(int(r.x() * 1654) - 6, int(r.y() * IDDocumentScanService::sheetUnitHeight) - 6);
        EXPECT_GT(sheet.pixelColor(outside).lightness(), 240);
    }
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("scan-ocr"));

    // A new format clears the result; the next export is a one-page PDF, a second file.
    view.setOutput(IDScanOutput::onePagePDF);
    EXPECT_FALSE(view.resultPath());
    view.generateIDOutput();
    waitIdle();
    ASSERT_TRUE(view.resultPath());
    EXPECT_TRUE(QFileInfo(*view.resultPath()).fileName().startsWith(QStringLiteral("id-document-combined-")));
    // Clearing the result takes it off the screen, not off the disk: the JPEG is still there
    // beside the PDF, and both are recorded.
    EXPECT_EQ(QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(m_history->items().size(), 2);
}

TEST_F(ScanAndOCRToolViewTest, IDLayoutDragsScalesResetsAndBlocksOversizedCards)
{
    ScanAndOCRToolView &view = open(IDScanMode::idDocument);
    view.handleScanPages({colouredPage(Qt::red, QSize(856, 540)), colouredPage(Qt::blue, QSize(856, 540))});
    EXPECT_FALSE(view.idLayoutOverlaps());
    EXPECT_EQ(view.idRect(0).center(), IDSheetLayout::defaultCentre(0, 2));

    // Past the right edge: drawn flush, and the next drag starts from there.
    view.dragIDCard(1, QPointF(0.9, 0));
    view.endIDDrag();
    const QUuid second = view.scannedPages().at(1).id;
    EXPECT_EQ(view.selectedIDPage(), second);
    EXPECT_DOUBLE_EQ(view.idRect(1).right(), 1.0);
    EXPECT_GT(view.idPosition(second)->x(), 1.0);
    const QPointF drawn = view.idRect(1).center();
    view.dragIDCard(1, QPointF(-0.1, 0));
    view.endIDDrag();
    EXPECT_NEAR(view.idRect(1).center().x(), drawn.x() - 0.1, 1e-12);

    view.setIDKind(IDLayoutDocumentKind::custom);
    EXPECT_TRUE(shown(QStringLiteral("scan-id-custom-mm")));
    // The long side is held between 10 and 1000: 5 becomes 10 and 5000 becomes 1000.
    view.setIDCustomLongSide(5);
    EXPECT_EQ(view.idCustomLongSide(second), 10);
    view.setIDCustomLongSide(5000);
    EXPECT_EQ(view.idCustomLongSide(second), 1000);
    EXPECT_TRUE(view.idLayoutExceedsPage());
    EXPECT_TRUE(shown(QStringLiteral("scan-id-warning")));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("scan-id-warning"))->text(),
        AppLocalization::string(QStringLiteral("scan.id.physical.too-large")));
    // A card larger than the page has no place where it fits, so it is drawn in the middle.
    EXPECT_EQ(view.idRect(1).center(), QPointF(0.5, 0.5));
    // The oversized layout blocks the export before it starts: the view does not become busy and
    // nothing is recorded.
    view.generateIDOutput();
    EXPECT_FALSE(view.isBusy());
    EXPECT_TRUE(m_history->items().isEmpty());

    // A turned page keeps its settings and swaps its size.
    view.setIDCustomLongSide(100);
    view.setIDScale(1.25);
    // The scale slider is named and reads as the percent beside it.
    auto *scaleSlider = view.findChild<QSlider *>(QStringLiteral("scan-id-scale-slider"));
    EXPECT_EQ(SpokenNames::name(scaleSlider), AppLocalization::string(QStringLiteral("scan.id.physical.scale")));
    EXPECT_EQ(SpokenNames::value(scaleSlider), QStringLiteral("125%"));
    const QRectF before = view.idRect(1);
    view.rotatePage(1);
    EXPECT_EQ(view.idKind(second), IDLayoutDocumentKind::custom);
    // Widths and heights are fractions of a page of 210 by 297, so they have to be multiplied out
    // before they can be compared. The new width then equals the old height.
    EXPECT_NEAR(view.idRect(1).width() * 210, before.height() * 297, 1e-9);

    // Scale and position go back to their defaults. The kind, the custom length and the selection
    // describe the card and not its placing, so they stay.
    view.resetIDLayout();
    EXPECT_EQ(view.idKind(second), IDLayoutDocumentKind::custom);
    EXPECT_EQ(view.idCustomLongSide(second), 100);
    EXPECT_EQ(view.idScale(second), 1.0);
    EXPECT_FALSE(view.idPosition(second));
    EXPECT_EQ(view.selectedIDPage(), second);

    // The percent is cut off, not rounded: 1.1499999 is shown as 114%, not 115%.
    const std::pair<double, const char *> labels[] = {{0.85, "85%"}, {1.0, "100%"}, {1.1499999, "114%"}, {1.5, "150%"}};
    for (const auto &[scale, text] : labels)
        EXPECT_EQ(ScanAndOCRToolView::scaleLabel(scale), QString::fromLatin1(text));
}

TEST_F(ScanAndOCRToolViewTest, IDWatermarkControlsEditTheSharedSettings)
{
    ScanAndOCRToolView &view = open(IDScanMode::idDocument);
    // One page lies flat and the other stands upright, so the shape of the preview tells which of
    // them it is showing.
    view.handleScanPages({colouredPage(Qt::red, QSize(800, 500)), colouredPage(Qt::blue, QSize(400, 800))});
    view.setWatermark(QStringLiteral("COPY"));
    view.selectIDPage(1);
    auto *preview = view.findChild<QWidget *>(QStringLiteral("scan-id-watermark-preview"));
    ASSERT_TRUE(preview);
    EXPECT_LT(preview->width(), preview->height());
    // The selected upright page goes, the selection passes to the other one, and the preview has
    // to take its shape.
    view.deletePage(1);
    EXPECT_GT(preview->width(), preview->height());

    IDWatermarkSettings moved;
    moved.position = QPointF(0.1, 0.5);
    moved.angleDegrees = 12;
    view.setIDWatermarkSettings(moved);
    // The button sets both coordinates: x goes to the middle and y to 0.8. The angle of 12 is left
    // alone, so this is no reset.
    button(QStringLiteral("scan-id-watermark-position-80"))->click();
    EXPECT_EQ(view.idWatermarkSettings().position, QPointF(0.5, 0.8));
    EXPECT_EQ(view.idWatermarkSettings().angleDegrees, 12);
    button(QStringLiteral("scan-id-watermark-reset"))->click();
    EXPECT_EQ(view.idWatermarkSettings(), IDWatermarkSettings());

    auto *font = view.findChild<QSlider *>(QStringLiteral("scan-id-watermark-font"));
    ASSERT_TRUE(font);
    // A slider holds values below its minimum at that minimum, so these steps read the lower ends:
    // 0.04 for the font scale and 0.1 for the opacity. The watermark cannot be made fully
    // invisible by the slider.
    font->setValue(font->minimum() - 100);
    EXPECT_NEAR(view.idWatermarkSettings().fontScale, 0.04, 1e-9);
    auto *opacity = view.findChild<QSlider *>(QStringLiteral("scan-id-watermark-opacity"));
    opacity->setValue(0);
    EXPECT_NEAR(view.idWatermarkSettings().opacity, 0.1, 1e-9);

    // Unlike the scale label, these are rounded: 0.125 is 12.5 percent and reads 13%. The angle is
    // shown in degrees with its sign.
    const std::tuple<const char *, double, QString> readOuts[] = {
        {"scan-id-watermark-font", 0.11, QStringLiteral("11%")},
        {"scan-id-watermark-opacity", 0.35, QStringLiteral("35%")},
        {"scan-id-watermark-angle", -30, QStringLiteral("-30°")},
        {"scan-id-watermark-x", 0.125, QStringLiteral("13%")},
    };
    for (const auto &[identifier, value, text] : readOuts)
        EXPECT_EQ(ScanAndOCRToolView::watermarkReadOut(QString::fromLatin1(identifier), value), text);
}

TEST_F(ScanAndOCRToolViewTest, ARefusedHistorySaveLeavesTheIDSheetUnshown)
{
    ScanAndOCRToolView &view = open(IDScanMode::idDocument);
    // One card is enough for a sheet, so the refusal of the record is the one thing that can stop
    // this run.
    view.handleScanPages({colouredPage(Qt::red, QSize(856, 540))});
    refuseHistoryWrites();
    view.generateIDOutput();
    waitIdle();
    ASSERT_TRUE(view.error());
    EXPECT_EQ(view.error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_FALSE(view.resultPath());
    // As with the other exports, the sheet is written first and recorded afterwards, so the file
    // remains although it is not shown.
    EXPECT_EQ(QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files).size(), 1);
}

} // namespace
