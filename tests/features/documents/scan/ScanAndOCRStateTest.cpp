// The scan screen's page state without widgets: pages, ID selection and a recorded text export.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/services/files/FileExportService.h"
#include "features/documents/scan/ScanAndOCRState.h"
#include "support/ScreenFixture.h"

using ScanAndOCRStatePages = ScreenFixture;

TEST_F(ScanAndOCRStatePages, KeepsTheIDSelectionOnAPageAndRecordsTheExportedText)
{
    ScanAndOCRState state(IDScanMode::idDocument, *m_history);
    // Connected before the first change, so the count below covers both the adding and the
    // deleting of pages.
    QSignalSpy changes(&state, &ScanAndOCRState::changed);
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    const ScannedDocumentPage first(white);
    // Both pages show the same pixels, so the selection has to be told apart by id.
    const ScannedDocumentPage second(white);
    state.handleScanPages({first, second});
    EXPECT_EQ(state.selectedIDPage(), first.id);
    // The selected page itself goes, which forces the state to pick another one.
    state.deletePage(0);
    EXPECT_EQ(state.selectedIDPage(), second.id) << "the selection moves to a page still there";
    // One signal for the two pages handed in together and one for the deletion.
    EXPECT_EQ(changes.size(), 2);

    state.setText(QStringLiteral("recognized"));
    state.exportText();
    ASSERT_TRUE(state.resultPath());
    EXPECT_EQ(state.resultKind(), ScanAndOCRState::ResultKind::text);
    EXPECT_TRUE(QFileInfo::exists(*state.resultPath()));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, ScanAndOCRState::toolID);
    // The export wrote a real file, which would otherwise be left for later tests.
    QDir(FileExportService::liveDirectoryPath()).removeRecursively();
}
