#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/archive/ArchiveState.h"
#include "shared/components/ToolScreenError.h"

class MacFileImportInboxConsumer;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the "zip-tool" tool: packs the chosen files into one new ZIP archive with
// stored entries, or unpacks one archive into a new folder and lists what it held. What it
// knows and does is in ArchiveState; this builds the widgets from it, offers the file dialog and
// takes hand-overs while shown.
class ArchiveView final : public QWidget
{
    Q_OBJECT

public:
    using Mode = ArchiveViewMode;
    static inline const QString toolID = ArchiveState::toolID;

    explicit ArchiveView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~ArchiveView() override;

    ArchiveState &state() const { return *m_state; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showFileDialog();
    void refreshWaiting();
    void rebuild();
    QWidget *buildModePicker(QWidget *parent);
    QWidget *buildSelectedFilesCard();
    QWidget *buildNameCard();
    QWidget *buildResult();
    QWidget *buildExtractedFiles();
    void preview(const QString &path);
    void share(const QString &path, QWidget *anchor);
    void showArchiveName();

    ArchiveState *m_state = nullptr;
    ToolScreenError m_error {this, QStringLiteral("zip-tool-error"), m_state->errors()};

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_zipSegment = nullptr;
    QAbstractButton *m_unzipSegment = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QWidget *m_resultBlock = nullptr;
    MacFileImportInboxConsumer *m_inbox = nullptr;
};
