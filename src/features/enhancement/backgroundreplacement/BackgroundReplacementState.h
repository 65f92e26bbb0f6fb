#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementRegistration.h"
#include "features/enhancement/backgroundreplacement/BackgroundStyle.h"
#include "platform/files/ScratchSpace.h"

class ProcessingHistoryStore;

// The state of the background replacement screen, without widgets: the picked photo and background
// photo (copies in the screen's own 0700 folder, removed with it), the cut-out, the style and the
// result. Cut-outs and composites run off the GUI thread; GUI thread only.
class BackgroundReplacementState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(BackgroundReplacementRegistration::id);

    BackgroundReplacementState(
        ProcessingHistoryStore &history, const std::optional<QString> &preloadedCutout, QObject *parent = nullptr);
    ~BackgroundReplacementState() override;

    // Copies the picked photo (nothing: no item) into the screen's folder as the input, dropping the
    // cut-out and the result; `loadBackground` makes it the background photo. An unreadable or empty
    // item sets mediaNotAvailable.
    void loadInput(const std::optional<QString> &pickedPath);
    void loadBackground(const std::optional<QString> &pickedPath);
    void removeBackground();
    void exportResult();
    void setStyle(BackgroundStyle style);
    // Lets the user choose the subject again: drops the cut-out and the result.
    void clearCutout();
    void clearError();

    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<QString> &cutoutPath() const { return m_cutoutPath; }
    const std::optional<QString> &backgroundPath() const { return m_backgroundPath; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    BackgroundStyle style() const { return m_style; }
    bool isProcessing() const { return m_isProcessing; }
    qint64 pendingInputLoads() const { return m_pendingInputLoads; }
    bool isBusy() const { return m_isProcessing || m_pendingInputLoads > 0; }
    const std::optional<ProcessingError> &error() const { return m_error; }

signals:
    void changed();

private:
    void load(const std::optional<QString> &pickedPath, bool background);
    // Records `path`; when that fails the file goes too and the error is shown.
    bool record(const QString &path);

    ProcessingHistoryStore &m_history;
    ScratchSpace::LazyFolder m_folder {QStringLiteral("background-replacement")};
    std::optional<QString> m_inputPath;
    std::optional<QString> m_cutoutPath;
    std::optional<QString> m_backgroundPath;
    std::optional<QString> m_resultPath;
    BackgroundStyle m_style = BackgroundStyle::transparent;
    bool m_isProcessing = false;
    qint64 m_pendingInputLoads = 0;
    std::optional<ProcessingError> m_error;
    // A preloaded cut-out is recorded by its first transparent export.
    bool m_preloadedUnrecorded = false;
};
