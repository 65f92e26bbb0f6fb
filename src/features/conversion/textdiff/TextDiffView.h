#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/textdiff/TextDiffLines.h"
#include "features/conversion/textdiff/TextDiffService.h"
#include "platform/threading/CancellationToken.h"

class PrimaryToolActionButton;
class QButtonGroup;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class ToolSurfaceCard;
class ToolWaitHost;

// The text diff screen: two editors (typed, pasted or dropped texts), a comparison off the GUI
// thread, the counts and the result lines unified or side by side, and a copyable report.
class TextDiffView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *toolID = "text-diff";
    static constexpr qint64 maximumDroppedBytes = TextDiffService::maximumUtf8Bytes;

    enum class Side { original, modified };

    explicit TextDiffView(QWidget *parent = nullptr);
    ~TextDiffView() override;

    void invalidate();
    void runDiff();
    void copyDiffReport();
    // Takes the first item of a drop: a local file is read and decoded off the GUI thread, plain
    // text is taken as it is; anything else (a web address is never fetched) changes nothing.
    void loadTextFromProviders(const QMimeData &mime, const std::function<void(const QString &)> &completion);
    void dropOn(Side side, const QMimeData &mime);

    // The plain-text report of `summary`: title line, summary line, an empty line, one line per diff line.
    static QString report(const DiffSummary &summary);
    // The text of a dropped file; throws a ProcessingError showing the text of its failure. Reads
    // regular files only, never more than one byte past the limit whatever size the file reports.
    static QString readDroppedFile(const QString &path);

    const QString &originalText() const { return m_originalText; }
    const QString &modifiedText() const { return m_modifiedText; }
    void setText(Side side, const QString &text);
    bool isProcessing() const { return m_isProcessing; }
    const std::optional<DiffSummary> &diffSummary() const { return m_diffSummary; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool copiedReport() const { return m_copiedReport; }
    int pendingImports() const { return m_pendingImports; }
    DiffViewMode viewMode() const { return m_viewMode; }
    void setViewMode(DiffViewMode mode);
    TextDiffLineList *lineList() const { return m_lineList; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ToolSurfaceCard *buildInputCard(Side side, QWidget *parent);
    QWidget *buildSummaryCard(QWidget *parent);
    void editorChanged(Side side);
    void finishRun(const QUuid &generation, const ProcessingOutcome<DiffSummary> &outcome);
    void finishImport();
    void refresh();

    int m_pendingImports = 0;
    CancellationToken m_work;
    bool m_isProcessing = false;
    QUuid m_generation = QUuid::createUuid();
    std::optional<QString> m_errorMessage;
    QString m_originalText;
    QString m_modifiedText;
    std::optional<DiffSummary> m_diffSummary;
    DiffViewMode m_viewMode = DiffViewMode::unified;
    bool m_leftDropTargeted = false;
    bool m_rightDropTargeted = false;
    bool m_copiedReport = false;

    ToolWaitHost *m_waitHost = nullptr;
    ToolSurfaceCard *m_cards[2] = {};
    QPlainTextEdit *m_editors[2] = {};
    QPushButton *m_clearButtons[2] = {};
    PrimaryToolActionButton *m_runButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QWidget *m_progressRow = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_resultSection = nullptr;
    QLabel *m_badges[3] = {};
    QButtonGroup *m_modes = nullptr;
    TextDiffLineList *m_lineList = nullptr;
};
