#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/smarterase/SmartEraseMask.h"
#include "features/enhancement/smarterase/SmartEraseRegistration.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// What the smart erase screen knows and does, without widgets: the picked photo (a copy in the
// screen's private folder, removed with the state), the painted mask with its undo and redo, the
// brush width, the erase run that writes a new PNG recorded in the history, the comparison of
// the result with the original, continuing from the result and saving it to the photo library.
// Loads and runs work off the GUI thread; GUI thread only. A run still going when the state goes
// is cancelled, and its file, if written, is removed unrecorded.
class SmartEraseState final : public QObject
{
    Q_OBJECT

public:
    enum class Comparison { original, result };
    static QString rawValue(Comparison comparison);

    static constexpr int displayLongestSide = 2048;
    static constexpr double initialBrushWidth = 0.06;
    static inline const QString toolID = QString::fromLatin1(SmartEraseRegistration::id);
    static inline const QString uiTestingArgument = QStringLiteral("-ui-testing-smart-erase-ready");

    explicit SmartEraseState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~SmartEraseState() override;

    // Copies the photo file at `path` into the private folder and makes it the photo.
    void load(const QString &path);
    void setMask(const SmartEraseMask &mask);
    void setBrushWidth(double width) { m_brushWidth = width; }
    void beginProcessing();
    void continueFromResult();
    void exportResult();
    // Opens the generated teal photo with one dot painted when `arguments` hold the testing argument.
    void prepareUITestingPhoto(const QStringList &arguments);
    void setComparison(Comparison comparison);
    // The original shows while the comparison is held.
    void setShowsOriginal(bool shows);
    // The screen was left: the loaded model is given up; a running erase finishes first.
    void leave();

    bool isBusy() const;
    bool isProcessing() const { return m_isProcessing; }
    bool isExporting() const { return m_isExporting; }
    bool startAllowed() const;
    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const QImage &inputImage() const { return m_inputImage; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    // The result reduced for display; null until read.
    const QImage &resultImage() const { return m_resultImage; }
    const SmartEraseMask &mask() const { return m_mask; }
    double brushWidth() const { return m_brushWidth; }
    Comparison comparison() const { return m_comparison; }
    // Whether the comparison shows the result rather than the original.
    bool showsResult() const;
    // The folder of this screen's temporary copies.
    QString temporaryFolder() const { return m_temporary.path(); }
    // The last failed load, run or save, until the screen's alert is closed.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

signals:
    // The busy flags or the mask changed.
    void changed();
    // A new photo replaced the old one; the mask and the result are empty.
    void photoChanged();
    // A run wrote and recorded a new result.
    void resultChanged();
    // What the comparison shows changed: its side, the hold or the decoded result.
    void comparisonChanged();
    // A run ended, with or without a result.
    void processingFinished();
    // A load or a continuation ended, with or without a new photo.
    void inputLoaded();
    // The result was saved to the photo library.
    void exported();
    // A save ended, saved or not.
    void exportFinished();

private:
    struct LoadedPhoto
    {
        QString path;
        QImage image;
    };
    static LoadedPhoto copyPickedPhoto(const QString &source, const QString &folder);

    void setPhoto(const QString &path, const QImage &image);
    void finishRun(const std::optional<QString> &result, const std::optional<ProcessingError> &error);
    void readResultImage();

    ProcessingHistoryStore &m_history;
    // This screen's private folder (mode 0700, removed with the state), made on first use.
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
    ErrorChannel m_errors {this};
};
