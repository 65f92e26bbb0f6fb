#pragma once

#include <QPointer>
#include <QWidget>

#include "features/enhancement/livephoto/LivePhotoToolState.h"
#include "shared/components/ToolScreenError.h"

class MediaImportFeedbackBanner;
class PhotoPickerCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QLabel;
class QSlider;
class QVBoxLayout;
class ToolWaitHost;

// The Live Photo screen: up to 20 Live pairs of the photo library taken apart into a private
// folder of the screen, their summary and size estimates, and the batch export of their movies
// as copies, GIFs or one frame each into "Processed Files". What it holds and runs is in
// LivePhotoToolState; this builds the widgets from it and asks the photo library question.
class LivePhotoToolView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = LivePhotoToolState::toolID;

    explicit LivePhotoToolView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~LivePhotoToolView() override;

    LivePhotoToolState &state() const { return *m_state; }

    // The library picker over Live pairs only.
    void chooseLivePhotos();

private:
    void askConsent();
    void showError();
    void showResults();
    void refresh();
    void rebuildSourceCard();

    LivePhotoToolState *m_state;

    ToolWaitHost *m_waitHost = nullptr;
    PhotoPickerCard *m_picker = nullptr;
    MediaImportFeedbackBanner *m_banner = nullptr;
    QWidget *m_authorizationHint = nullptr;
    QWidget *m_preparing = nullptr;
    QWidget *m_sourceCard = nullptr;
    QVBoxLayout *m_sourceLayout = nullptr;
    QWidget *m_outputSection = nullptr;
    QButtonGroup *m_outputs = nullptr;
    QWidget *m_frameSection = nullptr;
    QSlider *m_frameSlider = nullptr;
    QLabel *m_frameLabel = nullptr;
    PrimaryToolActionButton *m_exportButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ProcessingResultCard> m_resultCard;
    ToolScreenError m_error {this, QStringLiteral("live-photo-error"), [this] { m_state->dismissError(); }};
};
