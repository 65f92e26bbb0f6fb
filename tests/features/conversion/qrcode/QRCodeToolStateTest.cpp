// The code tool's state making codes without any widget, with a real history file.
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

namespace {

// Each case over a fresh history: the second one refuses every record.
class QRCodeToolStateRun : public ScreenFixture, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(QRCodeToolStateRun, BothCodesAreRecordedAndARefusedRecordKeepsBothFiles)
{
    const bool refused = GetParam();
    QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    if (refused)
        refuseHistoryWrites(historyPath());
    QRCodeToolState state(CodeToolMode::qrCode, m_history.get());
    state.setContent(QStringLiteral("https://example.com"));

    state.generateQRCode();
    state.generateBarcode();
    EXPECT_TRUE(state.isGeneratingQRCode());
    EXPECT_TRUE(state.isGeneratingBarcode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBusy(); }, 30'000));

    const QStringList written = QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files);
    if (refused) {
        // The QR code is left unshown with the refusal said; the barcode is shown without a word.
        ASSERT_TRUE(state.error());
        EXPECT_EQ(state.error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
        EXPECT_FALSE(state.resultURL());
        EXPECT_TRUE(state.barcodeResultURL());
        EXPECT_EQ(written.size(), 2) << written.join(QLatin1Char(' ')).toStdString();
        return;
    }
    EXPECT_FALSE(state.error());
    ASSERT_TRUE(state.resultURL() && state.barcodeResultURL());
    QStringList recorded;
    for (const ProcessedItem &item : m_history->items()) {
        EXPECT_EQ(item.toolID, QStringLiteral("qr-code"));
        recorded << item.filePath;
    }
    recorded.sort();
    QStringList results {*state.resultURL(), *state.barcodeResultURL()};
    results.sort();
    EXPECT_EQ(recorded, results);
    EXPECT_EQ(written.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Records, QRCodeToolStateRun, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &row) { return row.param ? "refused" : "recorded"; });
