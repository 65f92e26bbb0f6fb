#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"

class BackgroundLivePreview;
class BackgroundReplacementState;
class PhotoPickerCard;
class ProcessingHistoryStore;
class QVBoxLayout;
class ToolWaitHost;

// The background replacement screen: a photo from the library, its cut-out, a live preview of
// the cut-out on the chosen background, and the exported PNG or JPEG. Opened with a ready cut-out
// it starts on the replacement card.
class BackgroundReplacementView final : public QWidget
{
    Q_OBJECT

public:
    BackgroundReplacementView(
        ProcessingHistoryStore &history, const std::optional<QString> &preloadedCutout, QWidget *parent = nullptr);
    ~BackgroundReplacementView() override;

    BackgroundReplacementState &state() const { return *m_state; }
    void chooseInput();
    void chooseBackgroundPhoto();

private:
    // A picture the preview draws, decoded once per file off the GUI thread.
    struct Decoded
    {
        QString path;
        QImage image;
    };

    void refresh();
    void rebuild();
    QList<QWidget *> buildInputPhase(QWidget *parent);
    QWidget *buildReplacementCard(QWidget *parent);
    void decode(Decoded &slot, const std::optional<QString> &path);
    void showPictures();

    BackgroundReplacementState *m_state;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoPickerCard *m_picker = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QVBoxLayout *m_results = nullptr;
    QString m_structure;
    QString m_shownResult;
    QPointer<BackgroundLivePreview> m_preview;
    Decoded m_cutout;
    Decoded m_photo;
    ToolScreenError m_error;
};
