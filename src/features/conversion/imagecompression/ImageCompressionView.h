#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "features/conversion/imagecompression/CompressionTargetUnit.h"
#include "shared/components/ToolScreenError.h"

class ImageComparisonSlider;
class ImageCompressionState;
class MacFileImportInbox;
class MacImageImportCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The image compression tool: images come in through the import card, are compressed at a
// quality level or under a typed size, and the outputs are shown with their savings, a
// before-and-after comparison and the shared result card. Two columns above 850 wide.
class ImageCompressionView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int twoColumnWidth = 850;
    static constexpr int controlsWidth = 350;

    // `inbox` is the shared import inbox unless given.
    explicit ImageCompressionView(
        ProcessingHistoryStore &history, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    ~ImageCompressionView() override;

    ImageCompressionState &state() const { return *m_state; }
    MacImageImportCard *importCard() const { return m_importCard; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    // The comparison of the result pair on show, when there is one.
    ImageComparisonSlider *comparisonSlider() const { return m_slider; }
    bool isTwoColumnLayout() const { return m_twoColumns; }

    static bool usesTwoColumns(int width) { return width > twoColumnWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildSelectedImagesOverview();
    QWidget *buildProcessingControls();
    QWidget *buildCompressionLevelPicker();
    QAbstractButton *targetSizeChip(const QString &label, const QString &value, CompressionTargetUnit unit);
    void rebuildResultOverview();
    void revealResults();
    void refresh();
    void refreshRunButton();
    void refreshPreview();
    void refreshError();
    void arrangeColumns(bool twoColumns);

    ImageCompressionState *m_state;
    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    MacImageImportCard *m_importCard = nullptr;
    QWidget *m_workspace = nullptr;
    QWidget *m_leftColumn = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    QWidget *m_rightColumn = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    bool m_twoColumns = false;

    QWidget *m_selectedOverview = nullptr;
    QLabel *m_selectedTitle = nullptr;
    QLabel *m_selectedBytes = nullptr;
    QVBoxLayout *m_previewSlot = nullptr;
    QPointer<QWidget> m_preview;
    QString m_previewPath;
    QLabel *m_selectedLine = nullptr;

    QWidget *m_controls = nullptr;
    QWidget *m_settings = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
    QWidget *m_presetBox = nullptr;
    QComboBox *m_levelPicker = nullptr;
    QLabel *m_levelDescription = nullptr;
    QWidget *m_targetBox = nullptr;
    QLineEdit *m_targetText = nullptr;
    QButtonGroup *m_unitGroup = nullptr;
    QList<std::pair<QAbstractButton *, std::pair<QString, CompressionTargetUnit>>> m_chips;
    QWidget *m_targetWarning = nullptr;
    QVBoxLayout *m_runSlot = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;

    QWidget *m_resultOverview = nullptr;
    QLabel *m_savings = nullptr;
    QComboBox *m_pairPicker = nullptr;
    ImageComparisonSlider *m_slider = nullptr;

    ToolScreenError m_error;
};
