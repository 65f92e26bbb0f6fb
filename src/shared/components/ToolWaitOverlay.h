#pragma once

#include <QStringList>
#include <QWidget>

#include "shared/components/ToolWaitRequest.h"

class ActivitySpinner;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QScrollArea;
class ToolWaitOverlayCard;

// The modal wait card of a working screen over a dimmed backdrop. The backdrop takes every
// click, drag and wheel turn, so nothing reaches the screen below; the card shows a symbol,
// the title, the detail and percentage, a bar or a spinner, three guidance lines and, when the
// screen supplies one, a cancel or pause button. A card taller than the overlay scrolls.
class ToolWaitOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumCardWidth = 420;
    static constexpr int outerPadding = 24;

    explicit ToolWaitOverlay(QWidget *parent = nullptr);

    void setRequest(const ToolWaitRequest &request);
    const ToolWaitRequest &request() const { return m_request; }

    // Draws the card opaque instead of translucent.
    void setReduceTransparency(bool reduce);

    // What the card shows now.
    QString percentText() const;
    QString detailText() const;
    bool showsSpinner() const;
    bool showsCancelButton() const;
    QStringList guidanceLines() const;
    bool isScrollable() const;
    QWidget *card() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutCard();
    QRect cardGeometry() const;

    ToolWaitRequest m_request;
    bool m_reduceTransparency = false;
    bool m_scrollable = false;
    QScrollArea *m_scroll = nullptr;
    ToolWaitOverlayCard *m_card = nullptr;
};
