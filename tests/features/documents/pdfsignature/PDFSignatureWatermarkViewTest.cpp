// The signature and watermark screen on the offscreen platform, with real PDFs, the real stamp
// and a real history file.
#include <QAccessible>
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkView.h"
#include "features/documents/pdfsignature/PencilCanvas.h"
#include "features/documents/pdfsignature/SignaturePad.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolWaitHost.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;

#include "support/SpokenNames.h"

namespace {

// Shows the real screen and works it through object names, mostly with mouse clicks. The view gets
// an inbox of its own instead of the shared one, so files queued elsewhere cannot reach it.
class SignatureView : public ScreenFixture
{
protected:
    // Declared before the view, so it is destroyed after it.
    MacFileImportInbox inbox;
    std::unique_ptr<PDFSignatureWatermarkView> view;

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The last signature is kept in the settings and would carry over from an earlier test;
        // the offer to reuse it must start out hidden.
        Settings::standard().remove(SignaturePad::lastSignatureKey());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        view = std::make_unique<PDFSignatureWatermarkView>(
            *m_history, nullptr, &inbox, m_folder.filePath(QStringLiteral("out")));
        view->resize(900, 2400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        view.reset();
        // Finishes pending deleteLater calls while the history and the inbox still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget> T *named(const QString &name) const { return view->findChild<T *>(name); }
    // False both for a hidden widget and for one that does not exist, so a negative check also
    // passes on a misspelled name.
    bool shown(const QString &name) const { return named(name) && named(name)->isVisible(); }
    // Insists that the button is visible and enabled, so a test cannot press what a user could
    // not. A failed check ends this helper only and the test continues.
    void click(const QString &name)
    {
        auto *button = named<QAbstractButton>(name);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString label(const QString &name) const { return named<QLabel>(name)->text(); }
};

// Follows one session from the empty screen to the sliders. Each step builds on the text or value
// left by the one before.
TEST_F(SignatureView, GroupOptionsAndValuesFollowTheState)
{
    EXPECT_FALSE(shown(QStringLiteral("pdf-stamp-editing")));
    EXPECT_TRUE(shown(QStringLiteral("pdf-stamp-select")));
    const QString path = m_folder.filePath(QStringLiteral("in.pdf"));
    writeFile(path, markedPagesPdf(3));
    // The answer must be queued before the click, since the click is what asks for a file.
    FileDialogs::queueFilesAnswer({path});
    click(QStringLiteral("pdf-stamp-select"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("pdf-stamp-editing")); }, 60000));
    EXPECT_EQ(named<PrimaryToolActionButton>(QStringLiteral("pdf-stamp-select"))->titleText(),
        AppLocalization::string(QStringLiteral("pdf-compression.replace-pdf")));
    EXPECT_FALSE(shown(QStringLiteral("pdf-stamp-options")));

    auto *field = named<QLineEdit>(QStringLiteral("pdf-stamp-text"));
    // A single blank is not a watermark, so the options stay hidden. The next key makes the text "
    // A", and they appear.
    QTest::keyClicks(field, QStringLiteral(" "));
    EXPECT_FALSE(shown(QStringLiteral("pdf-stamp-options")));
    QTest::keyClicks(field, QStringLiteral("A"));
    EXPECT_TRUE(shown(QStringLiteral("pdf-stamp-options")));
    click(QStringLiteral("pdf-stamp-preset-1"));
    // The preset replaces the typed text and is not added to it.
    EXPECT_EQ(field->text(), view->state().watermarkPresets().at(1));
    EXPECT_TRUE(named<QAbstractButton>(QStringLiteral("pdf-stamp-preset-1"))->isChecked());
    EXPECT_FALSE(named<QAbstractButton>(QStringLiteral("pdf-stamp-preset-0"))->isChecked());
    // With one more letter the text no longer equals the preset, so its button loses the check
    // mark.
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_FALSE(named<QAbstractButton>(QStringLiteral("pdf-stamp-preset-1"))->isChecked());
    // A screen reader's toggle takes a preset as a click does.
    QAccessibleInterface *preset
        = QAccessible::queryAccessibleInterface(named<QAbstractButton>(QStringLiteral("pdf-stamp-preset-0")));
    ASSERT_TRUE(preset && preset->actionInterface());
    preset->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(field->text(), view->state().watermarkPresets().at(0));

    // The labels show the state's defaults of 0.09 and 0.25 as percentages.
    EXPECT_EQ(label(QStringLiteral("pdf-stamp-size-value")), QStringLiteral("9%"));
    EXPECT_EQ(label(QStringLiteral("pdf-stamp-opacity-value")), QStringLiteral("25%"));
    // One end of a slider: its object name, the step to set and the text its label must then show.
    struct End
    {
        const char *slider;
        int step;
        const char *text;
    };
    // Steps 0 and 1000 are the ends of each slider. Size runs from 5% to 14% and opacity from 10%
    // to 60%, which is narrower than the limits the state itself enforces.
    for (const End &end : {End {"pdf-stamp-size", 0, "5%"}, End {"pdf-stamp-size", 1000, "14%"},
             End {"pdf-stamp-opacity", 0, "10%"}, End {"pdf-stamp-opacity", 1000, "60%"}}) {
        named<QSlider>(QString::fromLatin1(end.slider))->setValue(end.step);
        EXPECT_EQ(label(QString::fromLatin1(end.slider) + QStringLiteral("-value")), QString::fromLatin1(end.text));
        // A screen reader hears the percent the label shows, not the slider's step.
        EXPECT_EQ(SpokenNames::value(named<QSlider>(QString::fromLatin1(end.slider))), QString::fromLatin1(end.text));
    }
    view->state().setWatermarkOpacity(0.57);
    // The label reads 56 and not 57. In double arithmetic 0.57 times 100 comes out just below 57,
    // which fits a percentage cut to a whole number instead of rounded.
    EXPECT_EQ(label(QStringLiteral("pdf-stamp-opacity-value")), QStringLiteral("56%"));
    QAccessibleInterface *opacity
        = QAccessible::queryAccessibleInterface(named<QSlider>(QStringLiteral("pdf-stamp-opacity")));
    ASSERT_TRUE(opacity && opacity->valueInterface());
    EXPECT_EQ(opacity->text(QAccessible::Value), QStringLiteral("56%"));
    // Assistive tools work with the fraction itself, at most 0.6, and not with the 1000 steps.
    // That is why 0.35 can be set directly below.
    EXPECT_DOUBLE_EQ(opacity->valueInterface()->maximumValue().toDouble(), 0.6);
    opacity->valueInterface()->setCurrentValue(0.35);
    EXPECT_EQ(label(QStringLiteral("pdf-stamp-opacity-value")), QStringLiteral("35%"));
    click(QStringLiteral("pdf-stamp-color-2"));
    EXPECT_EQ(view->state().watermarkColor(), PDFWatermarkColor::blue);
}

// Takes a signature through drawing, placing, deleting and reusing, then exports and checks that
// the result disappears once an option changes.
TEST_F(SignatureView, SignatureSourcesPlacementsAndTheResult)
{
    const QString path = m_folder.filePath(QStringLiteral("in.pdf"));
    writeFile(path, markedPagesPdf(2));
    // Delivered through the inbox under this screen's tool id, so no file dialog is involved.
    inbox.enqueue({path}, PDFSignatureWatermarkView::toolID());
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("pdf-stamp-editing")); }, 60000));
    EXPECT_FALSE(shown(QStringLiteral("pdf-stamp-last-signature")));
    // The label names the person's file, not the working copy.
    EXPECT_EQ(named<QLabel>(QStringLiteral("pdf-stamp-file-name"))->text(), QStringLiteral("in.pdf"));

    // A signature finished on the pad, then deleted: the last one is offered.
    click(QStringLiteral("pdf-stamp-draw"));
    // Looked up after the click on the draw button, which brings the pad up.
    auto *pad = view->findChild<SignaturePad *>();
    ASSERT_NE(pad, nullptr);
    QPainterPath stroke(QPointF(10, 10));
    stroke.lineTo(200, 60);
    // Adds the stroke straight to the canvas, so no mouse movement has to be simulated. The Done
    // button then turns it into the signature.
    pad->canvas()->addStroke(stroke);
    QTest::mouseClick(pad->findChild<QAbstractButton *>(QStringLiteral("signature-pad-done")), Qt::LeftButton);
    ASSERT_FALSE(view->state().signature().isNull());
    EXPECT_TRUE(shown(QStringLiteral("pdf-stamp-signature")));
    click(QStringLiteral("pdf-stamp-quick-3"));
    // The quick button sets an explicit placement, and this makes the custom placement row appear.
    // Restoring goes back to having none.
    EXPECT_EQ(view->state().signaturePlacement(), (SignatureRelativePlacement {0.5, 0.5, 0.32}));
    EXPECT_TRUE(shown(QStringLiteral("pdf-stamp-custom-placement")));
    click(QStringLiteral("pdf-stamp-restore-placement"));
    EXPECT_FALSE(view->state().signaturePlacement());
    // Sets a placement again so that the deletion has one to clear; after the restore the check
    // below would pass without proving anything.
    click(QStringLiteral("pdf-stamp-quick-0"));
    click(QStringLiteral("pdf-stamp-signature-delete"));
    EXPECT_TRUE(view->state().signature().isNull());
    EXPECT_FALSE(view->state().signaturePlacement());
    EXPECT_TRUE(shown(QStringLiteral("pdf-stamp-last-signature")));
    click(QStringLiteral("pdf-stamp-last-signature"));
    EXPECT_FALSE(view->state().signature().isNull());

    // Attached before the click, so the end of the run cannot be missed.
    QSignalSpy done(&view->state(), &PDFSignatureWatermarkState::processed);
    click(QStringLiteral("pdf-stamp-export"));
    // During the run the screen waits and the button says so.
    EXPECT_TRUE(view->findChild<ToolWaitHost *>()->isWaiting());
    EXPECT_EQ(named<PrimaryToolActionButton>(QStringLiteral("pdf-stamp-export"))->titleText(),
        AppLocalization::string(QStringLiteral("pdf-stamp.exporting")));
    ASSERT_TRUE(done.wait(60000));
    EXPECT_FALSE(view->findChild<ToolWaitHost *>()->isWaiting());
    EXPECT_TRUE(shown(QStringLiteral("pdf-stamp-result")));
    // Changing an option after the run takes the result off the screen, since the file was made
    // with the earlier setting.
    named<QAbstractButton>(QStringLiteral("pdf-stamp-last-page-only"))->click();
    EXPECT_FALSE(shown(QStringLiteral("pdf-stamp-result")));
}

TEST_F(SignatureView, PositionAndColourNamesSpeakTheInterfaceLanguage)
{
    // The fixture's view already exists at this point, so a second one is built after the language
    // is set.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    PDFSignatureWatermarkView english(*m_history, nullptr, &inbox, m_folder.filePath(QStringLiteral("out")));
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // Three groups of four keys: positions, colours, signature places. The loop works out the
    // button names from the index, so the order here must match the numbering of the buttons.
    const QStringList keys {QStringLiteral("pdf-stamp.position.center"), QStringLiteral("pdf-stamp.position.top-left"),
        QStringLiteral("pdf-stamp.position.bottom-right"), QStringLiteral("pdf-stamp.position.tile"),
        QStringLiteral("pdf-stamp.color.red"), QStringLiteral("pdf-stamp.color.gray"),
        QStringLiteral("pdf-stamp.color.blue"), QStringLiteral("pdf-stamp.color.black"),
        QStringLiteral("pdf-stamp.signature.bottom-right"), QStringLiteral("pdf-stamp.signature.bottom-left"),
        QStringLiteral("pdf-stamp.signature.bottom-center"), QStringLiteral("pdf-stamp.signature.center")};
    // index / 4 picks the name pattern and index % 4 the number in it. Index 6 gives group 1 and
    // number 2, so the blue key is compared with pdf-stamp-color-2.
    for (int index = 0; index < keys.size(); ++index) {
        const QString name = QStringList {QStringLiteral("pdf-stamp-position-%1"), QStringLiteral("pdf-stamp-color-%1"),
            QStringLiteral("pdf-stamp-quick-%1")}
                                 .at(index / 4)
                                 .arg(index % 4);
        auto *button = english.findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_EQ(button->text(), AppLocalization::string(keys.at(index))) << name.toStdString();
        // The comparison above would also pass if the lookup itself returned Chinese text for both
        // sides; this check catches that case.
        EXPECT_FALSE(button->text().contains(han)) << button->text().toStdString();
    }
}

} // namespace
