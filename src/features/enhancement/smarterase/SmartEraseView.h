#pragma once

#include <QString>
#include <QWidget>

#include "shared/components/ToolScreenError.h"

class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SmartEraseCanvas;
class SmartEraseState;
class ToolScreenHero;
class ToolWaitHost;

// The smart erase screen: a photo from the photo library, painted over on the canvas, erased
// into a new PNG recorded in the history, compared with the original, continued from, shared
// or saved back to the library. What it shows and does is its state's.
class SmartEraseView final : public QWidget
{
    Q_OBJECT

public:
    explicit SmartEraseView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~SmartEraseView() override;

    SmartEraseState &state() const { return *m_state; }

    SmartEraseCanvas *canvas() const { return m_canvas; }
    PrimaryToolActionButton *startButton() const { return m_startButton; }
    QAbstractButton *pickerButton() const { return m_picker; }
    QLabel *comparisonImage() const { return m_comparisonImage; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choosePhoto();
    void showPhoto();
    void showResult();
    void rebuildPicker();
    void rebuildEditor();
    void rebuildResult();
    void refresh();
    void refreshComparisonImage();

    SmartEraseState *m_state;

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
    // After m_state, whose error it shows.
    ToolScreenError m_error;
};
