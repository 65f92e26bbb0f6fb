#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionRegistration.h"
#include "features/enhancement/privacyredaction/RedactionCandidate.h"
#include "features/enhancement/privacyredaction/RedactionStyle.h"

class ProcessingHistoryStore;

// What the screenshot redaction screen knows and does, without widgets: the screenshot (picked
// ones copied into the state's own private folder, removed with it), its reduced preview, the
// candidate boxes the detection found or the user added, moved and resized, the style, and the
// export of a redacted JPEG recorded in the history. Loads, detection and export run on a pool of
// their own; only the newest pick and the current input's detection land. GUI thread only.
class PrivacyRedactionState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(PrivacyRedactionRegistration::id);
    static constexpr int thumbnailSide = 2048;

    // `history` must outlive the state. With `inputPath`, that image is read in place now; its
    // detection waits for `detectPreloadedInputIfNeeded`.
    explicit PrivacyRedactionState(ProcessingHistoryStore &history,
        const std::optional<QString> &inputPath = std::nullopt, QObject *parent = nullptr);
    ~PrivacyRedactionState() override;

    // The picked photos (the first is used), read, copied and detected off the GUI thread.
    void loadPicked(const QStringList &paths);
    void detectPreloadedInputIfNeeded();
    void addManualArea();
    void selectAll(bool confirmed);
    void setConfirmed(const QUuid &id, bool confirmed);
    void setStyle(RedactionStyle style);
    // The box under a drag on a canvas of `canvas` points centred on, or its corner at, `pointer`.
    void moveBox(const QUuid &id, QPointF pointer, QSizeF canvas);
    void resizeBox(const QUuid &id, QPointF pointer, QSizeF canvas);
    void exportImage();

    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const QImage &previewImage() const { return m_previewImage; }
    // The upright size of the input; empty when it could not be read.
    QSize sourceSize() const { return m_sourceSize; }
    const std::vector<RedactionCandidate> &candidates() const { return m_candidates; }
    std::vector<RedactionCandidate> confirmedCandidates() const;
    RedactionStyle style() const { return m_style; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    bool isDetecting() const { return m_isDetecting; }
    bool isExporting() const { return m_isExporting; }
    int pendingInputLoads() const { return m_pendingInputLoads; }
    bool isBusy() const;
    // The private folder of picked copies; empty until the first pick.
    QString copiesFolder() const;
    // The last failed load, detection or export; a new pick clears it.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

signals:
    // The busy flags or the result changed.
    void changed();
    // A new input replaced the old one.
    void inputChanged();
    // What the preview shows changed: the candidates or the style.
    void previewChanged();
    // An export wrote and recorded a new result.
    void exported();

private:
    void detect();
    void candidatesChanged();
    // The rectangle of the box `id`; empty when there is none.
    QRectF boxRect(const QUuid &id) const;
    void editBox(const QUuid &id, const QRectF &rect);

    ProcessingHistoryStore &m_history;
    std::unique_ptr<QTemporaryDir> m_copies;

    int m_pendingInputLoads = 0;
    std::optional<QString> m_inputPath;
    QImage m_previewImage;
    QSize m_sourceSize;
    std::vector<RedactionCandidate> m_candidates;
    RedactionStyle m_style = RedactionStyle::mosaic;
    std::optional<QString> m_resultPath;
    bool m_isDetecting = false;
    bool m_isExporting = false;
    // The input whose load counts; older loads end without effect.
    quint64 m_latestLoad = 0;
    ErrorChannel m_errors {this};
};
