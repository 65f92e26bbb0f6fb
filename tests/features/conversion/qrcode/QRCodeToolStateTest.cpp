// The code tool's state making codes without any widget, with a real history file.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "support/RefusedHistory.h"

TEST(QRCodeToolState, BothCodesAreRecordedAndARefusedRecordKeepsBothFiles)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("history.sqlite"));
        ProcessingHistoryStore history(database);
        if (refused)
            refuseHistoryWrites(database);
        QRCodeToolState state(CodeToolMode::qrCode, &history);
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
            continue;
        }
        EXPECT_FALSE(state.error());
        ASSERT_TRUE(state.resultURL() && state.barcodeResultURL());
        QStringList recorded;
        for (const ProcessedItem &item : history.items()) {
            EXPECT_EQ(item.toolID, QStringLiteral("qr-code"));
            recorded << item.filePath;
        }
        recorded.sort();
        QStringList results {*state.resultURL(), *state.barcodeResultURL()};
        results.sort();
        EXPECT_EQ(recorded, results);
        EXPECT_EQ(written.size(), 2);
    }
}
