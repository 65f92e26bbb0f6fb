#pragma once

#include <QWidget>

class QLabel;

// The three guidance lines of a wait as a plain block, for batch screens that show them
// inside their own layout instead of an overlay.
class ToolWaitGuidance final : public QWidget
{
    Q_OBJECT

public:
    ToolWaitGuidance(bool isAlbum, bool canPause, QWidget *parent = nullptr);

    void setOptions(bool isAlbum, bool canPause);
    QStringList lines() const;

private:
    QLabel *m_lines[3];
};
