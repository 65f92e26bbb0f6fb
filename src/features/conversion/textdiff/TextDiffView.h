#pragma once

#include <QWidget>

#include "features/conversion/textdiff/TextDiffLines.h"
#include "features/conversion/textdiff/TextDiffState.h"
#include "shared/components/InlineErrorCard.h"

class PrimaryToolActionButton;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class ToolSurfaceCard;
class ToolWaitHost;

// The text diff screen: two editors (typed, pasted or dropped texts), a comparison off the GUI
// thread, the counts and the result lines unified or side by side, and a copyable report. What it
// knows and does is in TextDiffState; this builds the widgets from it.
class TextDiffView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *toolID = TextDiffState::toolID;

    using Side = TextDiffState::Side;

    explicit TextDiffView(QWidget *parent = nullptr);
    ~TextDiffView() override;

    TextDiffState &state() { return *m_state; }
    TextDiffLineList *lineList() const { return m_lineList; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ToolSurfaceCard *buildInputCard(Side side, QWidget *parent);
    QWidget *buildSummaryCard(QWidget *parent);
    void editorChanged(Side side);
    void showText(Side side);
    void refresh();

    TextDiffState *m_state = nullptr;
    // An editor's own change is on its way to the state: the editor already shows it.
    bool m_forwardingEdit = false;
    bool m_leftDropTargeted = false;
    bool m_rightDropTargeted = false;

    ToolWaitHost *m_waitHost = nullptr;
    ToolSurfaceCard *m_cards[2] = {};
    QPlainTextEdit *m_editors[2] = {};
    QPushButton *m_clearButtons[2] = {};
    PrimaryToolActionButton *m_runButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QWidget *m_progressRow = nullptr;
    InlineErrorCard *m_errorLine = nullptr;
    QWidget *m_resultSection = nullptr;
    QLabel *m_badges[3] = {};
    QButtonGroup *m_modes = nullptr;
    TextDiffLineList *m_lineList = nullptr;
};
