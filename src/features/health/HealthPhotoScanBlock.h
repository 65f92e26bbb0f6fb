#pragma once

#include <QPointer>
#include <QWidget>

class ActivitySpinner;
class HealthLogModel;
class QLabel;
class QPushButton;
class QToolButton;
class QuadCropView;

// The entry card's monitor photo: its preview, turn and region actions, the picker, the reading's
// status, and the crop editor over the window while a crop is asked for.
class HealthPhotoScanBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthPhotoScanBlock(HealthLogModel &model, QWidget *parent = nullptr);

    void refresh();

private:
    void pickPhoto();

    HealthLogModel &m_model;
    QLabel *m_photoPreview = nullptr;
    qint64 m_shownPhoto = 0;
    QWidget *m_photoActions = nullptr;
    QToolButton *m_regionButton = nullptr;
    QPushButton *m_photoPicker = nullptr;
    ActivitySpinner *m_photoSpinner = nullptr;
    QLabel *m_photoStatus = nullptr;
    QPointer<QuadCropView> m_cropEditor;
};
