#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyRegistration.h"
#include "features/enhancement/imagewatermark/ImageWatermarkViewModel.h"
#include "shared/components/ToolScreenError.h"

class PhotoPickerCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;
class ToolWaitHost;

// The anti-theft watermark screen: picked photos, the watermark's text, layout, density,
// colour, opacity and metadata switch, a live preview of the first photo and the export.
class ImageWatermarkPrivacyView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(ImageWatermarkPrivacyRegistration::id);
    static constexpr int pickLimit = 30;

    explicit ImageWatermarkPrivacyView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~ImageWatermarkPrivacyView() override;

    ImageWatermarkViewModel &model() { return m_model; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    // Opens the photo picker; the chosen photos replace the inputs.
    void choosePhotos();

private:
    QWidget *buildPreview();
    QWidget *buildControls();
    void refresh();
    void refreshPreviewImage();
    void showResult();

    ImageWatermarkViewModel m_model;
    PhotoPickerCard *m_picker = nullptr;
    QWidget *m_preview = nullptr;
    QLabel *m_previewCount = nullptr;
    QWidget *m_previewImage = nullptr;
    QWidget *m_controls = nullptr;
    QList<QPushButton *> m_sourceButtons;
    QWidget *m_presetsRow = nullptr;
    QList<QPushButton *> m_presetChips;
    QLineEdit *m_customField = nullptr;
    QLabel *m_dateLine = nullptr;
    QList<QPushButton *> m_cornerChips;
    QWidget *m_densitySection = nullptr;
    QLabel *m_densityValue = nullptr;
    QLabel *m_densityHint = nullptr;
    QSlider *m_densitySlider = nullptr;
    QList<QPushButton *> m_colorChips;
    QLabel *m_opacityValue = nullptr;
    QSlider *m_opacitySlider = nullptr;
    QCheckBox *m_exifToggle = nullptr;
    QLabel *m_exifLine = nullptr;
    PrimaryToolActionButton *m_action = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    QPointer<ProcessingResultCard> m_result;
    ToolScreenError m_error {this, QStringLiteral("image-watermark-error"), [this] { m_model.clearError(); }};
    ToolWaitHost *m_waitHost = nullptr;
};
