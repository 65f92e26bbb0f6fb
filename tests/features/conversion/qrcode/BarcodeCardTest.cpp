// The code tool's barcode card on the offscreen platform, with a real history file.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/qrcode/BarcodeGeneratorCard.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "features/conversion/qrcode/QRCodeView.h"
#include "platform/vision/BarcodeDetector.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

// An upper limit only: qWaitFor returns as soon as its condition holds.
constexpr int barcodeCardWaitMs = 30'000;

// Each test gets a new view in barcode mode on the fixture's history, so no text, result or error
// carries over from another test.
class BarcodeCard : public ScreenFixture
{
protected:
    std::unique_ptr<QRCodeView> view;

    void SetUp() override
    {
        // Removes files exported earlier, before the view exists and can write new ones.
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        view = std::make_unique<QRCodeView>(CodeToolMode::barcode, *m_history);
        view->resize(900, 1100);
        view->show();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view was built on the fixture's history, so it is destroyed here, before the fixture
    // itself goes.
    void TearDown() override { view.reset(); }

    QRCodeToolState &state() { return view->state(); }
    BarcodeGeneratorCard *card() { return view->barcodeGenerator(); }
    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }
    // Asks whether the widget would be visible inside the view, which does not depend on the state
    // of the window. A widget that cannot be found counts as not shown.
    bool shown(const QString &name) const
    {
        const QWidget *widget = child(name);
        return widget && widget->isVisibleTo(view.get());
    }
    PrimaryToolActionButton *button() const { return child<PrimaryToolActionButton>(s("barcode-generate")); }

    void run()
    {
        button()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isGeneratingBarcode(); }, barcodeCardWaitMs));
    }
};

} // namespace

TEST_F(BarcodeCard, StartsReadyAndWarnsOfNonAsciiText)
{
    EXPECT_EQ(child<QLineEdit>(s("barcode-content"))->text(), s("SF1083928172"));
    EXPECT_TRUE(child<QCheckBox>(s("barcode-include-text"))->isChecked());
    EXPECT_TRUE(child<QAbstractButton>(s("barcode-palette-0"))->isChecked());
    EXPECT_EQ(
        child<QAbstractButton>(s("barcode-palette-0"))->text(), AppLocalization::string(s("qr.barcode.palette.black")));
    EXPECT_FALSE(button()->isActionDisabled());

    // The default for the last member lets rows that expect no warning leave it out.
    struct Case
    {
        QString text;
        bool warning;
        bool disabled;
        // The characters the warning names.
        QString named = {};
    };
    // The warning names each character once, in order of appearance: in "Grüße ü 😀" the second ü
    // is skipped, and the emoji counts as one character although it takes two UTF-16 units. After
    // eight characters an ellipsis stands for the rest, so È is not named. Blank text disables the
    // button without a warning.
    for (const Case &test : {Case {s("SF10中83"), true, true, s("中")}, Case {s("é"), true, true, s("é")},
             Case {s("Müller-42"), true, true, s("ü")}, Case {s("Grüße ü 😀"), true, true, s("ü ß 😀")},
             Case {s("ÀÁÂÃÄÅÆÇÈ"), true, true, s("À Á Â Ã Ä Å Æ Ç …")}, Case {s("   \n"), false, true},
             Case {s("SF1083928172"), false, false}, Case {s("A\r\nB"), false, false}}) {
        // No event loop runs between this and the checks, so the card has to update within the
        // call.
        child<QLineEdit>(s("barcode-content"))->setText(test.text);
        EXPECT_EQ(shown(s("barcode-non-ascii-warning")), test.warning) << test.text.toStdString();
        if (test.warning) {
            EXPECT_EQ(child<QLabel>(s("barcode-non-ascii-text"))->text(),
                AppLocalization::format(s("qr.barcode.non-ascii-warning.format"), {test.named}))
                << test.text.toStdString();
        }
        // Hint and warning take turns: exactly one of them is shown.
        EXPECT_EQ(shown(s("barcode-hint")), !test.warning) << test.text.toStdString();
        EXPECT_EQ(button()->isActionDisabled(), test.disabled) << test.text.toStdString();
    }
}

TEST_F(BarcodeCard, ARunRecordsItsFileAndRetryWritesAnother)
{
    child<QLineEdit>(s("barcode-content"))->setText(s("  SF1  "));
    // The click returns while the work is still going on, so the busy state can be checked before
    // the wait below.
    button()->click();
    EXPECT_TRUE(state().isGeneratingBarcode());
    EXPECT_EQ(button()->titleText(), AppLocalization::string(s("qr.barcode.generating")));
    EXPECT_TRUE(button()->isActionDisabled());
    EXPECT_TRUE(view->findChild<ToolWaitHost *>()->isWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isGeneratingBarcode(); }, barcodeCardWaitMs));
    ASSERT_TRUE(state().barcodeResultURL());
    // Reads the written image back with the detector, which proves that the picture holds the code
    // and that the spaces around the text were trimmed before encoding.
    const auto readings
        = BarcodeDetector::read(QImage(*state().barcodeResultURL()), BarcodeDetector::Symbologies::codeTool);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings.front().text, s("SF1"));
    ASSERT_TRUE(card()->resultCard());
    EXPECT_EQ(m_history->items().size(), 1);
    // Barcodes are recorded under the same tool id as QR codes.
    EXPECT_EQ(m_history->items().front().toolID, s("qr-code"));

    card()->resultCard()->findChild<QAbstractButton *>(s("result-retry"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isGeneratingBarcode(); }, barcodeCardWaitMs));
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 2);
    // A retry must not overwrite the earlier file, because the first history record still points
    // to it.
    EXPECT_NE(items[0].filePath, items[1].filePath);

    // A sample chip fills the field and takes the card away.
    child<QAbstractButton>(s("barcode-sample-") + QString::fromLatin1(BarcodeGeneratorCard::assetSample))->click();
    EXPECT_EQ(state().barcodeText(), QString::fromLatin1(BarcodeGeneratorCard::assetSample));
    EXPECT_FALSE(state().barcodeResultURL());
    EXPECT_FALSE(card()->resultCard());
}

TEST_F(BarcodeCard, AFailedRecordStillShowsTheCodeAndSaysNothing)
{
    // A store that refuses the record, and a card whose screen has no store at all.
    refuseHistoryWrites(historyPath());
    QRCodeToolState storeless(CodeToolMode::barcode, nullptr);
    // Declared after the state it refers to, so it is destroyed first.
    BarcodeGeneratorCard alone(storeless);
    for (QRCodeToolState *tested : {&state(), &storeless}) {
        // button() searches only inside the view, so the separate card has to be searched for its
        // own button.
        PrimaryToolActionButton *generate
            = tested == &storeless ? alone.findChild<PrimaryToolActionButton *>(s("barcode-generate")) : button();
        generate->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tested->isGeneratingBarcode(); }, barcodeCardWaitMs));
        // The user asked for a code and got one, so a record that could not be stored is not
        // reported as an error.
        EXPECT_FALSE(tested->error());
        ASSERT_TRUE(tested->barcodeResultURL());
        EXPECT_TRUE(QFileInfo::exists(*tested->barcodeResultURL()));
    }
    EXPECT_TRUE(card()->resultCard());
    EXPECT_TRUE(alone.resultCard());
}
