#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "features/enhancement/appicon/AppIconGeneratorState.h"
#include "shared/components/InlineErrorCard.h"

class PrimaryToolActionButton;
class QCheckBox;
class QLabel;
class ToolWaitHost;

// The drop zone of the app icon screen: a dashed card that opens the file importer when pressed
// and takes a dropped picture.
class AppIconDropZone final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AppIconDropZone(AppIconGeneratorState &state, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    AppIconGeneratorState &m_state;
};

// The app icon screen: one picture, four families, a package folder to reveal or share.
class AppIconGeneratorView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = AppIconGeneratorState::toolID;

    explicit AppIconGeneratorView(
        ProcessingHistoryStore &history, AppIconGeneratorState::Hooks hooks = {}, QWidget *parent = nullptr);

    AppIconGeneratorState &state() { return m_state; }
    // Opens the file importer; the chosen file is loaded.
    void chooseFile();

private:
    void refresh();

    AppIconGeneratorState m_state;
    AppIconDropZone *m_dropZone = nullptr;
    QWidget *m_preview = nullptr;
    QLabel *m_thumbnail = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_resolution = nullptr;
    QLabel *m_warning = nullptr;
    QWidget *m_optionsCard = nullptr;
    QList<QCheckBox *> m_switches;
    PrimaryToolActionButton *m_action = nullptr;
    QWidget *m_result = nullptr;
    InlineErrorCard *m_error = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
};
