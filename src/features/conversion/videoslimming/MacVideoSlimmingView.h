#pragma once

#include "shared/components/BatchTaskView.h"

class MacVideoTaskModel;
class ProcessingHistoryStore;
class QCheckBox;

// The video slimming screen: the batch screen over the application's one video batch, with
// the quality as its choice and the sound switch beside the lanes.
class MacVideoSlimmingView final : public BatchTaskView
{
    Q_OBJECT

public:
    // `history` is handed to the batch each time the screen shows; it must outlive the screen.
    MacVideoSlimmingView(MacVideoTaskModel &model, ProcessingHistoryStore *history, QWidget *parent = nullptr);

private:
    void refreshMute();

    MacVideoTaskModel &m_videoModel;
    QCheckBox *m_mute = nullptr;
};
