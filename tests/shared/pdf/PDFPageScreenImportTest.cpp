// A PDF page screen's side of the import over a real inbox, hand-over and history: files handed
// over when it is shown, the inbox's only while it shows, the dialog's and Recent's unless busy.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "platform/threading/ManualClock.h"
#include "platform/ui/FileDialogs.h"
#include "shared/pdf/PDFPageScreenImport.h"
#include "support/ScreenFixture.h"

namespace {

const QString toolID = QStringLiteral("pdf-page-screen-import-test");

class PDFPageScreenImportTest : public ScreenFixture
{
protected:
    ManualClock m_clock;
    MacFileImportInbox m_inbox {m_clock};
    QWidget m_screen;
    PDFPageScreenImport *m_import = nullptr;
    QList<QStringList> m_imported;
    QList<QStringList> m_delivered;
    int m_cancelled = 0;
    double m_ratio = 0;
    bool m_busy = false;

    void SetUp() override
    {
        m_import = new PDFPageScreenImport(&m_screen, *m_history, &m_inbox,
            {.toolID = toolID,
                .objectName = QStringLiteral("test"),
                .titleKey = QStringLiteral("pdf-compression.select-pdf"),
                .dialogTitleKey = [] { return QStringLiteral("pdf-compression.select-pdf"); },
                .multiple = [] { return false; },
                .busy = [this] { return m_busy; },
                .import = [this](const QStringList &paths) { m_imported += paths; },
                .deliver = [this](const QStringList &paths) { m_delivered += paths; },
                .cancelled = [this] { ++m_cancelled; },
                .setDevicePixelRatio = [this](double ratio) { m_ratio = ratio; }});
        m_import->addButtons(new QVBoxLayout(&m_screen), &m_screen);
    }

    void deliverLater(const QString &path)
    {
        m_inbox.enqueue({path}, toolID);
        m_clock.advance(MacFileImportInbox::deliveryDelayMs);
    }

    void click(const QString &name)
    {
        auto *button = m_screen.findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(PDFPageScreenImportTest, TakesHandedOverFilesWhenShownAndTheInboxsOnlyWhileShown)
{
    ToolInputHandoff::shared().stage({QStringLiteral("/handed.pdf")}, toolID);
    deliverLater(QStringLiteral("/early.pdf"));
    EXPECT_TRUE(m_delivered.isEmpty());

    m_screen.show();
    EXPECT_EQ(m_imported, QList<QStringList> {{QStringLiteral("/handed.pdf")}});
    EXPECT_EQ(m_delivered, QList<QStringList> {{QStringLiteral("/early.pdf")}});
    EXPECT_EQ(m_ratio, m_screen.devicePixelRatioF());

    m_screen.hide();
    deliverLater(QStringLiteral("/late.pdf"));
    EXPECT_EQ(m_delivered.size(), 1);
    m_screen.show();
    ASSERT_EQ(m_delivered.size(), 2);
    EXPECT_EQ(m_delivered.last(), QStringList {QStringLiteral("/late.pdf")});
    EXPECT_EQ(m_imported.size(), 1) << "a hand-over is taken once";
}

TEST_F(PDFPageScreenImportTest, TakesTheDialogsAndRecentsChoiceUnlessBusy)
{
    const QString recorded = m_folder.filePath(QStringLiteral("recorded.pdf"));
    PdfTestSupport::writeFile(recorded, "data");
    m_history->record({recorded}, QStringLiteral("pdf-compress"));
    m_screen.show();

    FileDialogs::queueFilesAnswer({QStringLiteral("/chosen.pdf")});
    click(QStringLiteral("test-select"));
    EXPECT_EQ(m_imported, QList<QStringList> {{QStringLiteral("/chosen.pdf")}});
    FileDialogs::queueFilesAnswer({});
    click(QStringLiteral("test-select"));
    EXPECT_EQ(m_cancelled, 1);
    m_busy = true;
    FileDialogs::queueFilesAnswer({QStringLiteral("/refused.pdf")});
    click(QStringLiteral("test-select"));
    m_busy = false;
    EXPECT_EQ(m_imported.size(), 1);
    EXPECT_EQ(m_cancelled, 1);
    // The answer left waiting goes to the next dialog.
    click(QStringLiteral("test-select"));
    ASSERT_EQ(m_imported.size(), 2);
    EXPECT_EQ(m_imported.last(), QStringList {QStringLiteral("/refused.pdf")});

    click(QStringLiteral("test-recent"));
    auto *sheet = m_screen.findChild<QWidget *>(QStringLiteral("test-recent-sheet"));
    ASSERT_NE(sheet, nullptr);
    auto *row = sheet->findChild<QPushButton *>(QStringLiteral("import-sheet-row"));
    ASSERT_NE(row, nullptr);
    row->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_imported.size() == 3; }, 10000));
    EXPECT_EQ(m_imported.last(), QStringList {recorded});
}
