#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"

class LongImageState;
class MediaImportFeedbackBanner;
class PhotoPickerCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QVBoxLayout;
class ToolWaitHost;

// The long-image screen: photos picked from the library, their order, the layout, one card
// per seam with its choice and manual overlap, and the stitched result.
class LongImageView final : public QWidget
{
    Q_OBJECT

public:
    explicit LongImageView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~LongImageView() override;

    LongImageState &state() const { return *m_state; }
    // The library picker for up to 30 photos.
    void choosePhotos();

    // The tools a result is handed on to, each pushed over this screen with the result as input
    // (through the router of the stack the screen is shown in).
    enum class FollowUp {
        redaction,
        markup,
        pdf,
    };
    void openFollowUp(FollowUp followUp, const QString &resultPath);

private:
    void refresh();
    void rebuildControls();
    QWidget *buildModeCard(QWidget *parent);
    QWidget *buildListCard(QWidget *parent);
    QWidget *buildShortcutCard(QWidget *parent);
    QWidget *buildSeamCard(int seam, QWidget *parent);
    QWidget *buildFollowUpCard(const QString &resultPath, QWidget *parent);
    void requestThumbnail(const QString &path);

    LongImageState *m_state;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoPickerCard *m_picker = nullptr;
    MediaImportFeedbackBanner *m_banner = nullptr;
    QVBoxLayout *m_controls = nullptr;
    QVBoxLayout *m_results = nullptr;
    ToolScreenError m_error;
    QHash<QString, QImage> m_thumbnails;
    // A slider being dragged: its own changes leave the cards standing.
    bool m_adjustingOffset = false;
};
