#pragma once

#include <QDialog>
#include <functional>

#include "features/enhancement/imageresize/SocialCropPreset.h"

class QLabel;

// The presets guide: why platforms favour ratios, then one card per preset whose
// "应用此比例" hands the preset to the presenter and closes the sheet.
class CropPresetsGuideSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit CropPresetsGuideSheet(
        std::function<void(SocialCropPreset)> onSelectSocialPreset, QWidget *parent = nullptr);

    // System symbol name of a preset's card.
    static QString cardSymbol(SocialCropPreset preset);

private:
    QWidget *socialGuideContent();
    QWidget *socialGuideCard(SocialCropPreset preset);

    std::function<void(SocialCropPreset)> m_onSelectSocialPreset;
};
