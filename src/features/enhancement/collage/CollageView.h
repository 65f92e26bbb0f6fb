#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"

class CollageState;
class MediaImportFeedbackBanner;
class PhotoPickerCard;
class ProcessingHistoryStore;
class QLabel;
class QVBoxLayout;
class ToolWaitHost;

// The collage screen: up to nine photos from the library, the live collage, the order strip,
// the canvas, spacing and corner radius, and the written collage.
class CollageView final : public QWidget
{
    Q_OBJECT

public:
    explicit CollageView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~CollageView() override;

    CollageState &state() const { return *m_state; }
    void choosePhotos();

private:
    void refresh();
    void rebuild();
    QWidget *buildLiveSection(QWidget *parent);
    QWidget *buildStrip(QWidget *parent);
    QWidget *buildControls(QWidget *parent);

    CollageState *m_state;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoPickerCard *m_picker = nullptr;
    MediaImportFeedbackBanner *m_banner = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QVBoxLayout *m_results = nullptr;
    std::optional<QString> m_shownResult;
    QPointer<QLabel> m_liveImage;
    QPointer<QLabel> m_spacingLabel;
    QPointer<QLabel> m_radiusLabel;
    ToolScreenError m_error;
    // A slider being dragged: its own changes leave the sections standing.
    bool m_adjusting = false;
    QString m_structure;
};
