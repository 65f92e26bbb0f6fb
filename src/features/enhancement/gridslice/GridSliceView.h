#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "features/enhancement/gridslice/GridSliceState.h"
#include "shared/components/ToolScreenError.h"

class GridSlicePreview;
class PhotoPickerCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QCheckBox;
class QLabel;
class QPushButton;
class ToolWaitHost;

// The grid slice screen: one picked picture with its cut lines and posting order, six grids, an
// optional square pre-crop, and a run whose tiles go to the history under "grid-slice". What it
// holds and runs is in GridSliceState; this builds the widgets from it.
class GridSliceView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = GridSliceState::toolID;
    using Hooks = GridSliceState::Hooks;

    explicit GridSliceView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    GridSliceView(ProcessingHistoryStore &history, Hooks hooks, QWidget *parent = nullptr);
    ~GridSliceView() override;

    GridSliceState &state() const { return *m_state; }
    GridSlicePreview *preview() const { return m_preview; }

    // Opens the photo picker; its answer goes to the state.
    void choosePhoto();

private:
    QWidget *buildSettings(QWidget *parent);
    void refresh();
    void refreshResult();

    GridSliceState *m_state;

    PhotoPickerCard *m_picker = nullptr;
    QWidget *m_editor = nullptr;
    GridSlicePreview *m_preview = nullptr;
    QList<QPushButton *> m_gridChips;
    QCheckBox *m_crop = nullptr;
    PrimaryToolActionButton *m_action = nullptr;
    QWidget *m_resultBlock = nullptr;
    QLabel *m_resultNote = nullptr;
    QPointer<ProcessingResultCard> m_result;
    ToolScreenError m_error {this, QStringLiteral("grid-slice-error"), [this] { m_state->clearError(); }};
    ToolWaitHost *m_waitHost = nullptr;
};
