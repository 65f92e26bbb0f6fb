// The code tool's reader on the offscreen platform: rows per kind, their actions, notices and
// reads from real image files made by the test.
#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "features/conversion/qrcode/CodeScannerCard.h"
#include "features/conversion/qrcode/QRCodeCameraScannerSheet.h"
#include "features/conversion/qrcode/QRCodePayload.h"
#include "features/conversion/qrcode/QRCodeRowLinks.h"
#include "features/conversion/qrcode/QRCodeView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/vision/Barcodes.h"
#include "platform/vision/QrCodeImages.h"
#include "support/OpenedUrls.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

// An upper limit only: qWaitFor returns as soon as its condition holds, so the long time is spent
// only when a test fails.
constexpr int scannerCardWaitMs = 30'000;

// Lays the codes out from left to right, 320 pixels apart, with the EAN last. Two QR texts give a
// page 320*2 + 460 = 1100 wide, with codes at x = 20 and 340 and the EAN at 660. With no texts and
// an empty EAN the page is plain white, 460 by 320.
QImage codePage(const QStringList &qrTexts, const QString &ean)
{
    QImage page(320 * int(qrTexts.size()) + 460, 320, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    int x = 20;
    for (const QString &text : qrTexts) {
        // The symbol comes as one pixel a module with a border of four. The fast transformation
        // repeats pixels instead of blending them, which keeps the module edges hard.
        painter.drawImage(x, 20,
            QrCodeImages::modules(text, QrCodeImages::CorrectionLevel::m, 4)
                .scaled(270, 270, Qt::KeepAspectRatio, Qt::FastTransformation));
        x += 320;
    }
    if (!ean.isEmpty())
        painter.drawImage(x, 60, Barcodes::draw(s("EAN-13"), ean, QSize(400, 160)));
    return page;
}

// Notices run on the manual clock and move only when a test advances it, while image reads finish
// in real time and have to be waited for.
class CodeScanner : public ScreenFixture
{
protected:
    // The view is given this clock, so the clock is declared first and is destroyed after the
    // view.
    ManualClock clock;
    std::unique_ptr<QRCodeView> view;

    void SetUp() override
    {
        view = std::make_unique<QRCodeView>(CodeToolMode::qrCode, *m_history, clock);
        view->resize(900, 1400);
        view->show();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a window
        // that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Destroys the view while the clock and the history it was given still exist.
    void TearDown() override { view.reset(); }

    QRCodeToolState &state() { return view->state(); }

    // It returns at once when no read has begun, so a caller whose read starts later must first
    // wait for a sign of it. The assertion leaves only this helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isBusy(); }, scannerCardWaitMs));
    }

    // Rows that exist but are hidden are left out. Visibility is taken relative to the view, so it
    // does not depend on whether the window itself is showing.
    QList<QWidget *> rows() const
    {
        QList<QWidget *> shown;
        for (QWidget *row : view->scannerCard()->findChildren<QWidget *>(s("qr-decoded-row"))) {
            if (row->isVisibleTo(view.get()))
                shown << row;
        }
        return shown;
    }

    QStringList buttonTitles(QWidget *row) const
    {
        QStringList titles;
        for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
            titles << button->text();
        return titles;
    }

    // Finds a button by its title in the current language. Null means that the row does not offer
    // the action, which tests use to check for absence; those that click rely on the button being
    // there.
    QAbstractButton *button(QWidget *row, const char *key) const
    {
        for (QAbstractButton *candidate : row->findChildren<QAbstractButton *>()) {
            if (candidate->text() == AppLocalization::string(QString::fromUtf8(key)))
                return candidate;
        }
        return nullptr;
    }

    QStringList details(QWidget *row) const
    {
        QStringList texts;
        for (QLabel *label : row->findChildren<QLabel *>(s("qr-row-detail")))
            texts << label->text();
        return texts;
    }

    // Writes into the fixture's folder; the extension of the name picks the image format. The
    // check is EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString file(const QString &name, const QImage &image)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

} // namespace

TEST_F(CodeScanner, ReadsRealFilesThroughThePickerAndTheImporter)
{
    const QImage page = codePage({s("first"), s("second")}, s("4006381333931"));
    // The same page is read once without loss and once with JPEG artefacts, and both must give the
    // same list.
    for (const QString &path : {file(s("codes.png"), page), file(s("codes.jpg"), page)}) {
        state().setDecoded({}, std::nullopt);
        // The answer is queued before the picker is opened, so that no dialog has to wait for a
        // person.
        PhotoPickerDialog::queueAnswer({path});
        view->chooseScanPhoto();
        // The selection is waited for first, because waitIdle alone could return before the read
        // has started.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().scanSelection() == path; }, scannerCardWaitMs));
        ASSERT_NO_FATAL_FAILURE(waitIdle());
        EXPECT_EQ(state().decodedContents(), (QStringList {s("first"), s("second"), s("4006381333931")}));
        EXPECT_EQ(state().scanMessage(), QRCodeToolState::detectedCountMessage(3));
        EXPECT_EQ(rows().size(), 3);

        // The same pick again starts no read.
        state().setDecoded({}, std::nullopt);
        // Clearing the list leaves the selection at this path, and that is what makes the pick a
        // repeat. A read would have made the state busy.
        view->decodePhoto(path);
        EXPECT_FALSE(state().isBusy());
        EXPECT_TRUE(state().decodedContents().isEmpty());

        // Importing has no such check: the same path is read again and the three codes return.
        view->importFile(path);
        ASSERT_NO_FATAL_FAILURE(waitIdle());
        EXPECT_EQ(state().decodedContents().size(), 3);
    }

    QFile none(file(s("none.png"), codePage({}, {})));
    ASSERT_TRUE(none.open(QIODevice::ReadOnly));
    // This entry takes the bytes of a file, not a path. A page without codes counts as a
    // successful read, so it gets its own message and not the decode failure.
    view->decodeData(none.readAll());
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    EXPECT_TRUE(state().decodedContents().isEmpty());
    EXPECT_EQ(state().scanMessage(), AppLocalization::string(s("qr.none-found")));

    // A 1 GB sparse photo is refused unread: the list and the message stay.
    state().setDecoded({s("kept")}, s("message"));
    const QString huge = m_folder.filePath(s("huge.jpg"));
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Sets the length without writing a gigabyte of data.
    ASSERT_TRUE(sparse.resize(1'000'000'000));
    sparse.close();
    view->decodePhoto(huge);
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    // The seeded list and message are the evidence: a read that failed would have emptied the list
    // and put its own message there.
    EXPECT_EQ(state().decodedContents(), QStringList {s("kept")});
    EXPECT_EQ(state().scanMessage(), s("message"));
}

TEST_F(CodeScanner, AFileThatIsNoWholeImageIsNamedAsUnreadable)
{
    QByteArray jpeg;
    {
        // The inner block destroys the buffer before the bytes are cut below.
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(codePage({s("cut off")}, {}).save(&buffer, "JPEG"));
    }
    struct Case
    {
        QString name;
        QByteArray bytes;
    };
    // A photo cut off in the middle (Qt fills in the rest and reports success), and text.
    for (const Case &test : {Case {s("cut-off.jpg"), jpeg.left(jpeg.size() * 6 / 10)},
             Case {s("notes.png"), QByteArray("not an image at all\n").repeated(40)}}) {
        const QString path = m_folder.filePath(test.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(test.bytes);
        out.close();
        // The message names the file alone, without its folder.
        const QString expected = AppLocalization::format(s("qr.decode-failed.file"), {test.name});
        for (const bool picked : {true, false}) {
            // An earlier result is put in place to show that a failed read removes it.
            state().setDecoded({s("earlier")}, std::nullopt);
            if (picked) {
                // A path that is already selected is not read again, so the selection is cleared
                // to make sure that this call starts a read.
                state().setScanSelection(std::nullopt);
                view->decodePhoto(path);
            } else {
                view->importFile(path);
            }
            ASSERT_NO_FATAL_FAILURE(waitIdle());
            EXPECT_TRUE(state().decodedContents().isEmpty()) << test.name.toStdString();
            EXPECT_EQ(state().scanMessage(), expected) << test.name.toStdString() << (picked ? " picked" : " imported");
            // The expected text comes from the same template, so a template without a place for
            // the name would still pass the comparison above. This check catches that.
            EXPECT_TRUE(state().scanMessage().value_or(QString()).contains(test.name));
        }
    }
}

TEST_F(CodeScanner, AnUnreadableFileIsSaidInTheLanguageOfTheMoment)
{
    // The language is fixed so that the first message can serve as the English baseline for the
    // comparisons below.
    Settings::standard().setValue(AppLocalization::languageSettingKey, s("en"));
    const QString path = m_folder.filePath(s("notes.png"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("not an image at all\n").repeated(40));
    out.close();
    view->importFile(path);
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    // The state keeps the failure with its key and not just a finished sentence, which is what
    // allows the message to be built again in another language.
    ASSERT_TRUE(state().scanFailure());
    EXPECT_EQ(state().scanFailure()->localizationKey(), s("qr.decode-failed.file"));
    // The label is looked up once and read again after each change of language, so a redraw has to
    // update this label and not replace it.
    auto *line = view->scannerCard()->findChild<QLabel *>(s("qr-scan-message"));
    ASSERT_TRUE(line);
    const QString english = AppLocalization::format(s("qr.decode-failed.file"), {s("notes.png")});
    EXPECT_EQ(line->text(), english);

    for (const char *language : {"zh-Hans", "de"}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(language));
        // Any change redraws the card.
        state().setActionMessage(std::nullopt);
        const QString expected = AppLocalization::format(s("qr.decode-failed.file"), {s("notes.png")});
        // Guards the next two checks: a missing translation that fell back to English would let
        // them pass without showing anything.
        EXPECT_NE(expected, english) << language;
        EXPECT_EQ(line->text(), expected) << language;
        EXPECT_EQ(state().scanMessage(), expected) << language;
    }
    // Later tests should not start in the last language of the loop.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(CodeScanner, ReadsWithoutTheDataFolder)
{
    // A file where the output folder would go: no output folder can be made.
    const QString live = FileExportService::liveDirectoryPath();
    QDir(live).removeRecursively();
    // The parent folder has to exist for the blocking file to be created, while the output folder
    // itself must be gone, since a file and a folder cannot share one path.
    QDir().mkpath(QFileInfo(live).absolutePath());
    QFile blocker(live);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile code(file(s("one.png"), codePage({s("no folder")}, {})));
    ASSERT_TRUE(code.open(QIODevice::ReadOnly));
    view->decodeData(code.readAll());
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    // With the file gone, later code can create the output folder again.
    QFile::remove(live);
    EXPECT_EQ(state().decodedContents(), QStringList {s("no folder")});
}

TEST_F(CodeScanner, RowsOfferTheActionsOfTheirKind)
{
    // Links of these schemes are collected in opened.urls in the order they are opened, so the
    // checks below can count them and look at the last one.
    OpenedUrls opened({s("tel"), s("mailto"), s("https")});
    // One text of each kind: Wi-Fi, phone, mail, link and plain text. Row i belongs to text i,
    // which is how the checks below pick their rows.
    state().setDecoded({QRCodePayload::wifi(s("Home"), QString()), s("tel:+86 (10) 1234-5"),
                           s("mailto:a@b.cn?subject=Hi&attach=/etc/passwd"),
                           s("https://example.com/") + QString(300, QLatin1Char('a')), s("<b>x</b>")},
        QRCodeToolState::detectedCountMessage(5));
    const QList<QWidget *> shown = rows();
    ASSERT_EQ(shown.size(), 5);

    // Wi-Fi without a password: no password line and no copy of it; sharing passes the payload.
    EXPECT_EQ(details(shown[0]), QStringList {AppLocalization::format(s("qr.row.wifi.name"), {s("Home")})});
    EXPECT_FALSE(button(shown[0], "qr.row.copy-password"));
    EXPECT_TRUE(button(shown[0], "qr.row.share-config"));

    // Phone: shown and copied as parsed, dialled as "+" and digits.
    EXPECT_EQ(details(shown[1]), QStringList {s("+86 (10) 1234-5")});
    button(shown[1], "qr.row.copy-number")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("+86 (10) 1234-5"));
    button(shown[1], "qr.row.call")->click();
    // A count of exactly one also shows that the copy button before it opened nothing.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.back(), QUrl(s("tel:+861012345")));

    // Mail: the query's attachment never reaches the mail program.
    EXPECT_EQ(details(shown[2]), QStringList {s("a@b.cn?subject=Hi&attach=/etc/passwd")});
    // The row shows the address with its whole query; only the link that is opened leaves the
    // attachment out.
    button(shown[2], "qr.row.send-mail")->click();
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls.back().toString(), s("mailto:a@b.cn?subject=Hi"));

    // A long link keeps to three lines and copies the absolute string.
    QLabel *link = shown[3]->findChild<QLabel *>(s("qr-row-detail"));
    // The limit is worked out from the label's own font, so it holds for whatever font the
    // platform picks.
    EXPECT_LE(link->maximumHeight(), QFontMetrics(link->font()).lineSpacing() * 3);
    button(shown[3], "qr.row.copy-link")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("https://example.com/") + QString(300, QLatin1Char('a')));

    // Markup in a decoded text shows as it is.
    QLabel *plain = shown[4]->findChild<QLabel *>(s("qr-row-detail"));
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain->text(), s("<b>x</b>"));

    // A link's non-ASCII letters show as the letters they are; the copy stays a valid address.
    state().setDecoded({s("https://example.com/Gr%C3%BC%C3%9Fe")}, QRCodeToolState::detectedCountMessage(1));
    // The rows are fetched again because the pointers in shown belong to the list that was just
    // replaced.
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(details(rows()[0]), QStringList {s("https://example.com/Gr\u00FC\u00DFe")});
    button(rows()[0], "qr.row.copy-link")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("https://example.com/Gr%C3%BC%C3%9Fe"));
}

TEST_F(CodeScanner, ACopiedPasswordIsMarkedSecret)
{
    state().setDecoded({QRCodePayload::wifi(s("Home"), s("pa;ss"))}, QRCodeToolState::detectedCountMessage(1));
    ASSERT_EQ(rows().size(), 1);
    // The name and the password; a network without a password shows the name alone.
    EXPECT_EQ(details(rows()[0]).size(), 2);
    button(rows()[0], "qr.row.copy-password")->click();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The payload holds the password escaped, as pa\;ss, and the clipboard must get it without the
    // backslash.
    EXPECT_EQ(data->text(), s("pa;ss"));
    // Clipboard managers that know this hint, such as KDE's, keep the text out of their history.
    EXPECT_EQ(data->data(s("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_EQ(state().actionMessage(), AppLocalization::string(s("qr.row.copied-password")));
}

TEST_F(CodeScanner, ANoticeIsClearedOnlyByItsOwnTimer)
{
    CodeScannerCard *card = view->scannerCard();
    card->notifyAction(s("first"));
    clock.advance(1000);
    card->notifyAction(s("second"));
    // A new notice does not cancel the timer of the one before it; both stay pending.
    ASSERT_EQ(clock.pendingCount(), 2);
    // The clock now stands at the notice time counted from the first notice. The first timer has
    // run, found another text and left it alone.
    clock.advance(CodeScannerCard::noticeMilliseconds - 1000);
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_EQ(state().actionMessage(), s("second"));
    // The second notice began at 1000, so it must last until 1000 past the first one's end: still
    // there one millisecond before that, gone at the next.
    clock.advance(999);
    EXPECT_EQ(state().actionMessage(), s("second"));
    clock.advance(1);
    EXPECT_FALSE(state().actionMessage());

    // With equal texts the older timer does clear the newer notice, 1000 ms before its own time is
    // up: the two cannot be told apart by their text.
    card->notifyAction(s("same"));
    clock.advance(1000);
    card->notifyAction(s("same"));
    clock.advance(CodeScannerCard::noticeMilliseconds - 1000);
    EXPECT_FALSE(state().actionMessage());
}

TEST_F(CodeScanner, TheCameraHandOffReplacesTheListAndClosesTheSheet)
{
    state().setDecoded({s("a"), s("b")}, QRCodeToolState::detectedCountMessage(2));
    state().setShowingCameraScanner(true);
    // The sheet exists as soon as the state says that the scanner is showing.
    QRCodeCameraScannerSheet *sheet = view->cameraSheet();
    ASSERT_TRUE(sheet);
    // The scanned text replaces both earlier entries and is not added to them, so the message
    // counts one.
    state().receiveScan(s("hello"));
    EXPECT_EQ(state().decodedContents(), QStringList {s("hello")});
    EXPECT_EQ(state().scanMessage(), QRCodeToolState::detectedCountMessage(1));
    EXPECT_FALSE(state().showingCameraScanner());
    // The state changes at once, but the sheet may go away later through the event loop, so this
    // waits. The pointer taken above must not be used after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->cameraSheet(); }, scannerCardWaitMs));

    QRCodeCameraScannerSheet standalone([](const QString &) {});
    standalone.show();
    auto *close = standalone.findChild<QAbstractButton *>(s("qr-camera-close"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibleName(), AppLocalization::string(s("qr.scanner.close")));
    close->click();
    EXPECT_FALSE(standalone.isVisible());
    // Showing and closing the sheet has not asked for a camera device.
    EXPECT_EQ(standalone.deviceRequests(), 0);
}

TEST(QRCodeRowLinks, DialAndMailLinks)
{
    EXPECT_EQ(QRCodeRowLinks::dialLink(s("+86 (10) 1234-5")), QUrl(s("tel:+861012345")));
    // Attachment parameters are dropped whatever their case, while the others keep their order and
    // spelling. In the third address the dropped one comes first, so Body has to follow the
    // question mark directly, with no stray ampersand.
    const std::vector<std::pair<QString, QString>> mails = {
        {s("a@b.cn"), s("mailto:a@b.cn")},
        {s("a@b.cn?subject=Hi&attach=/etc/passwd"), s("mailto:a@b.cn?subject=Hi")},
        {s("a@b.cn?ATTACHMENT=x&Body=y&cc=c@d.e"), s("mailto:a@b.cn?Body=y&cc=c@d.e")},
        {s("a b@c.d"), s("mailto:a%20b@c.d")},
    };
    for (const auto &[address, link] : mails) {
        const auto url = QRCodeRowLinks::mailLink(address);
        ASSERT_TRUE(url) << address.toStdString();
        // The fully encoded form is compared, so the space in the last address has to appear as
        // %20.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), link) << address.toStdString();
    }
}
