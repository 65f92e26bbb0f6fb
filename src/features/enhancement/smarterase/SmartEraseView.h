#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/enhancement/smarterase/SmartEraseMask.h"
#include "platform/files/ScratchSpace.h"
#include "shared/components/ToolScreenError.h"
#include "platform/threading/CancellationToken.h"

class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SmartEraseCanvas;
class ToolScreenHero;
class ToolWaitHost;

// The smart erase screen: a photo from the photo library, painted over on the canvas, erased
// into a new PNG recorded in the history, compared with the original, continued from, shared
// or saved back to the library.
class SmartEraseView final : public QWidget
{
    Q_OBJECT

public:
    enum class Comparison { original, result };
    static QString rawValue(Comparison comparison);

    static constexpr int displayLongestSide = 2048;
    static constexpr double initialBrushWidth = 0.06;
    static inline const QString toolID = QStringLiteral("smart-erase");
    static inline const QString uiTestingArgument = QStringLiteral("-ui-testing-smart-erase-ready");

    explicit SmartEraseView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~SmartEraseView() override;

    // Loads the photo file at `path` as a picked photo.
    void load(const QString &path);
    void beginProcessing();
    void continueFromResult();
    void exportResult();
    // Opens the editor with the generated photo when `arguments` hold the testing argument.
    void prepareUITestingPhoto(const QStringList &arguments);

    bool isBusy() const;
    bool isProcessing() const { return m_isProcessing; }
    bool isExporting() const { return m_isExporting; }
    bool startAllowed() const;
    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const QImage &inputImage() const { return m_inputImage; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const SmartEraseMask &mask() const { return m_mask; }
    double brushWidth() const { return m_brushWidth; }
    Comparison comparison() const { return m_comparison; }
    void setComparison(Comparison comparison);
    void setShowsOriginal(bool shows);
    // The folder of this screen's temporary copies.
    QString temporaryFolder() const;

    SmartEraseCanvas *canvas() const { return m_canvas; }
    PrimaryToolActionButton *startButton() const { return m_startButton; }
    QAbstractButton *pickerButton() const { return m_picker; }
    QLabel *comparisonImage() const { return m_comparisonImage; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

signals:
    // A run ended, with or without a result.
    void processingFinished();
    void inputLoaded();
    void exportFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct LoadedPhoto
    {
        QString path;
        QImage image;
    };
    static LoadedPhoto copyPickedPhoto(const QString &source, const QString &folder);

    void choosePhoto();
    void setPhoto(const QString &path, const QImage &image);
    void finishRun(const std::optional<QString> &result, const QString &error);
    void showError(const ProcessingError &error);
    void rebuildPicker();
    void rebuildEditor();
    void rebuildResult();
    void refresh();
    void refreshComparisonImage();

    ProcessingHistoryStore &m_history;
    // This screen's private folder (mode 0700, removed with the screen), made on first use.
    ScratchSpace::LazyFolder m_temporary {QStringLiteral("smart-erase-")};

    int m_pendingInputLoads = 0;
    std::optional<QString> m_inputPath;
    QImage m_inputImage;
    std::optional<QString> m_resultPath;
    QImage m_resultImage;
    SmartEraseMask m_mask;
    double m_brushWidth = initialBrushWidth;
    Comparison m_comparison = Comparison::original;
    bool m_isProcessing = false;
    bool m_isExporting = false;
    bool m_showsOriginal = false;
    CancellationToken m_cancel;

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPushButton *m_jumpButton = nullptr;
    ToolScreenHero *m_hero = nullptr;
    QVBoxLayout *m_pickerSlot = nullptr;
    QAbstractButton *m_picker = nullptr;
    QWidget *m_editor = nullptr;
    QVBoxLayout *m_editorSlot = nullptr;
    SmartEraseCanvas *m_canvas = nullptr;
    QLabel *m_progress = nullptr;
    PrimaryToolActionButton *m_startButton = nullptr;
    QWidget *m_result = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    QButtonGroup *m_comparisonGroup = nullptr;
    QLabel *m_comparisonImage = nullptr;
    QPushButton *m_continueButton = nullptr;
    PrimaryToolActionButton *m_saveButton = nullptr;
    ToolScreenError m_error {this, QStringLiteral("smart-erase-error")};
};
