#pragma once

#include <QHash>
#include <QWidget>

#include "core/services/image/ImageOutputFormat.h"

class PrimaryToolActionButton;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QVBoxLayout;

// The controls column of the format conversion screen: the output format card (a segmented
// choice of the four formats and the chosen one's description) and the run button.
class ImageFormatProcessingControls final : public QWidget
{
    Q_OBJECT

public:
    explicit ImageFormatProcessingControls(ImageOutputFormat format, QWidget *parent = nullptr);

    ImageOutputFormat format() const { return m_format; }
    // Shows `format` as chosen; emits nothing.
    void setFormat(ImageOutputFormat format);
    // The format card is disabled during a run.
    void setProcessing(bool processing);
    // The run button is disabled while the screen is busy.
    void setBusy(bool busy);

    QString descriptionText() const;
    PrimaryToolActionButton *runButton() const { return m_runButton; }
    QAbstractButton *segment(ImageOutputFormat format) const;

    // The run button's title for `format`.
    static QString runTitle(ImageOutputFormat format);

Q_SIGNALS:
    // The user chose another format.
    void formatChosen(ImageOutputFormat format);
    void convertRequested();

private:
    void updateRunButton();

    ImageOutputFormat m_format;
    bool m_busy = false;
    QWidget *m_formatCard = nullptr;
    QButtonGroup *m_segments = nullptr;
    QLabel *m_description = nullptr;
    QVBoxLayout *m_runSlot = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
};
