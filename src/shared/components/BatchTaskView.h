#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class BatchDropHeader;
class BatchTaskModel;
class InlineErrorCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class ResultNotice;
class ToolSurfaceCard;

// A batch-lane screen over one of the application's batches: picks or drops files into it, sets
// a choice of segments and the lanes, starts and cancels runs, and shows every file's progress,
// the summary, the first output and the notice beside them. It owns no run: leaving it stops
// nothing. The tools differ only in what `Setup` names; a tool adds its own control beside the
// lanes.
class BatchTaskView : public QWidget
{
    Q_OBJECT

public:
    struct HeroLine
    {
        QString key; // text key and object name
        QFont font;
        QColor color;
        bool wordWrap = true;
    };

    struct Segment
    {
        int id = 0;
        QString objectName;
        QString text;
        QString accessibleName;
    };

    struct Look
    {
        QMargins margins;
        int columnSpacing = 18;
        int controlSpacing = 12;
        int queueSpacing = 10;
        QString segmentPadding;
        int statusWidth = 150;
        QColor summaryColor;
    };

    struct Setup
    {
        // Object names and keys start with it: "<name>-view", "<name>.hero", "<name>.run", ...
        QString name;
        QString windowTitleKey;
        QList<HeroLine> hero;
        // Key of the segment picker's label, also its object and accessible name.
        QString pickerKey;
        QList<Segment> segments;
        std::function<int()> selectedSegment;
        std::function<void(int id)> chooseSegment;
        std::function<void()> startRun;
        // The file dialog's name patterns, as " (*.a *.b)".
        QString filePatterns;
        // Drags carrying only image data are accepted too (and ignored when dropped).
        bool acceptsImageDrags = false;
        // The tool's own control goes before the lanes (else after them).
        bool toolControlLeads = false;
        QString dropSymbol;
        QString runSymbol;
        Look look;
    };

    // The hero's title font.
    static QFont titleFont();

    bool isDropTargeted() const { return m_isDropTargeted; }
    bool isShowingFileImporter() const { return m_showFileImporter; }

protected:
    // `history` is handed to the batch each time the screen shows; it must outlive the screen.
    BatchTaskView(BatchTaskModel &model, ProcessingHistoryStore *history, Setup setup, QWidget *parent = nullptr);

    // Puts the tool's own control in the lanes row.
    void addToolControl(QWidget *control);
    // The card of the lanes row, the parent of a tool's control.
    ToolSurfaceCard *controlCard() const { return m_controlCard; }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHero();
    ToolSurfaceCard *makeControlCard();
    ToolSurfaceCard *makeQueueCard();
    QWidget *makeActionArea();
    ToolSurfaceCard *makeSummaryCard();
    QWidget *makeErrorLine();
    QString segmentStyle() const;
    QString key(const char *suffix) const;

    void chooseFiles();
    void setDropTargeted(bool targeted);
    void refresh();

    BatchTaskModel &m_model;
    QPointer<ProcessingHistoryStore> m_history;
    const Setup m_setup;
    bool m_showFileImporter = false;
    bool m_isDropTargeted = false;

    ToolSurfaceCard *m_controlCard = nullptr;
    QHBoxLayout *m_controlRow = nullptr;
    QButtonGroup *m_segmentGroup = nullptr;
    QSpinBox *m_lanes = nullptr;
    QLabel *m_lanesLabel = nullptr;
    ToolSurfaceCard *m_queueCard = nullptr;
    BatchDropHeader *m_dropHeader = nullptr;
    QPushButton *m_clear = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_idleArea = nullptr;
    PrimaryToolActionButton *m_run = nullptr;
    QWidget *m_runningArea = nullptr;
    ToolSurfaceCard *m_summaryCard = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_reveal = nullptr;
    ResultNotice *m_notice = nullptr;
    InlineErrorCard *m_error = nullptr;
};
