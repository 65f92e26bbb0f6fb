/*
 * Checks the preset guide dialog through its widget tree: an intro box followed by one card for
 * each preset, whose button hands the preset to a callback and closes the dialog. Widgets are
 * found by object name, so those names are part of what the tests rely on. The other test closes
 * the dialog without choosing.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "features/enhancement/imageresize/CropPresetsGuideSheet.h"

TEST(CropPresetsGuideSheetTest, CardsListEveryPresetInOrderAndApplyOnceThenClose)
{
    // The order must match allCases(), because the loop pairs both lists by index. The size check
    // before the loop keeps that index in range.
    const QStringList resolutions = {QStringLiteral("1080 × 1080"), QStringLiteral("1080 × 1440"),
        QStringLiteral("1080 × 1350"), QStringLiteral("1080 × 1920"), QStringLiteral("1080 × 608"),
        QStringLiteral("1200 × 1800"), QStringLiteral("1440 × 1080"), QStringLiteral("260 × 378"),
        QStringLiteral("295 × 413"), QStringLiteral("390 × 567"), QStringLiteral("413 × 579")};
    const QList<SocialCropPreset> &presets = SocialCropPresets::allCases();
    ASSERT_EQ(presets.size(), resolutions.size());
    for (qsizetype index = 0; index < presets.size(); ++index) {
        QList<SocialCropPreset> chosen;
        // Applying closes the dialog, so each preset gets a new one. The list is captured by
        // reference and declared first, so it outlives the dialog that writes to it.
        CropPresetsGuideSheet sheet([&chosen](SocialCropPreset preset) { chosen.append(preset); });
        sheet.show();
        // The height check further down needs a finished layout, which the shown window provides.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

        // The intro box comes first, then the eleven cards without anything in between.
        QWidget *content = sheet.findChild<QWidget *>(QStringLiteral("image-resize-guide-content"));
        ASSERT_TRUE(content);
        QLayout *column = content->layout();
        // One intro and eleven cards make 12 items. Stopping here on a mismatch keeps itemAt()
        // from returning null below.
        ASSERT_EQ(column->count(), 12);
        EXPECT_EQ(column->itemAt(0)->widget()->objectName(), QStringLiteral("image-resize-guide-intro"));
        QWidget *card = column->itemAt(int(index) + 1)->widget();
        const SocialCropPreset preset = presets[index];
        EXPECT_EQ(card->objectName(), QStringLiteral("image-resize-guide-card-") + SocialCropPresets::rawValue(preset));
        EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("resolution"))->text().contains(resolutions[index]))
            << resolutions[index].toStdString();
        const QString symbol = card->findChild<QLabel *>(QStringLiteral("symbol"))->property("symbol").toString();
        EXPECT_EQ(symbol == QStringLiteral("person.text.rectangle"), SocialCropPresets::isPhotoPreset(preset));
        const QSize size = SocialCropPresets::outputSize(preset);
        EXPECT_EQ(resolutions[index], QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));

        // The explanation wraps and gets the full height its lines need.
        auto *why = card->findChild<QLabel *>(QStringLiteral("explanation"));
        EXPECT_TRUE(why->wordWrap());
        EXPECT_GE(why->height(), why->heightForWidth(why->width()));

        card->findChild<QPushButton *>(QStringLiteral("apply"))->click();
        // Comparing the whole list also catches a callback that runs twice.
        EXPECT_EQ(chosen, QList<SocialCropPreset> {preset});
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
}

TEST(CropPresetsGuideSheetTest, DoneOnlyCloses)
{
    int calls = 0;
    CropPresetsGuideSheet sheet([&calls](SocialCropPreset) { ++calls; });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    sheet.findChild<QPushButton *>(QStringLiteral("image-resize-guide-done"))->click();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(sheet.isVisible());
}
