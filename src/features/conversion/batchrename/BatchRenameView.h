#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <variant>

#include "core/services/ProcessingError.h"
#include "core/services/ProcessingOutcome.h"
#include "features/conversion/batchrename/BatchRenameConfiguration.h"
#include "features/conversion/batchrename/BatchRenameFileSnapshot.h"
#include "features/conversion/batchrename/BatchRenameService.h"
#include "platform/threading/CancellationToken.h"
#include "shared/components/ToolScreenError.h"

class BatchRenamePreviewModel;
class MacFileImportInboxConsumer;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QVBoxLayout;

// The screen of the "batch-rename" tool: a list of files, the naming settings, a live preview
// of every new name, and runs that rename in place (undoable) or write renamed copies. The
// preview and the runs work off the GUI thread; only the newest preview may show, and a
// result reaches the screen only while it exists. Leaving the screen cancels a rename run,
// and the engine then moves every file back.
class BatchRenameView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QStringLiteral("batch-rename");

    explicit BatchRenameView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~BatchRenameView() override;

    // New files replace the list and empty the result card.
    void setFiles(const QStringList &paths);
    void removeFile(const QString &path);
    void clearAll();
    void sortByName(bool ascending);
    void setFileListExpanded(bool expanded);
    // The start-number field's text; sets the start number it reads as.
    void setStartAtText(const QString &text);
    // Any settings change: the result card empties and the preview starts again.
    void setConfig(const BatchRenameConfiguration &config);
    void refreshPreview();
    void rename();
    void undoRename();
    // Cancels the rename run under way (the cancel button).
    void cancelWork();

    // Hooks handed to the engine of every later preview and run (tests).
    void setServiceHooks(BatchRenameService::Hooks hooks) { m_hooks = std::move(hooks); }

    const QStringList &urls() const { return m_urls; }
    const BatchRenameConfiguration &config() const { return m_config; }
    const QString &startAtString() const { return m_startAtString; }
    bool isFileListExpanded() const { return m_isFileListExpanded; }
    bool isProcessing() const { return m_isProcessing; }
    bool isUndoing() const { return m_isUndoing; }
    const QStringList &results() const { return m_results; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    const QStringList &undoRenamed() const { return m_undoRenamed; }
    const QStringList &namePreview() const { return m_namePreview; }
    const std::optional<QString> &previewError() const { return m_previewError; }
    bool isPreviewing() const { return m_isPreviewing; }

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What a rename run did: the new paths and, in place, the files as they were.
    struct Renamed
    {
        QStringList paths;
        QList<BatchRenameFileSnapshot> snapshots;
    };

    void urlsChanged();
    void finishPreview(const QUuid &generation, const ProcessingOutcome<QStringList> &outcome);
    void finishRename(const QStringList &taken, bool inPlace, const ProcessingOutcome<Renamed> &outcome);
    void finishUndo(const QStringList &originals, const ProcessingOutcome<std::monostate> &outcome);
    void showFileDialog();
    void leave();

    // A control added to `layout` that edits one setting of the configuration.
    QLineEdit *textSetting(const char *placeholder, const QString &objectName,
        QString BatchRenameConfiguration::*setting, QVBoxLayout *layout);
    QCheckBox *switchSetting(
        const QString &key, const QString &objectName, bool BatchRenameConfiguration::*setting, QVBoxLayout *layout);
    QWidget *buildFilesCard(QWidget *parent);
    QWidget *buildSettingsCard(QWidget *parent);
    QWidget *buildSequenceSection(QWidget *parent);
    QWidget *buildPrefixSuffixSection(QWidget *parent);
    QWidget *buildFindReplaceSection(QWidget *parent);
    QWidget *buildPreviewCard(QWidget *parent);
    QWidget *buildProgressRow(QWidget *parent);
    void refresh();
    void refreshFileRows();
    void refreshSettings();
    void refreshPreviewCard();
    void refreshResult();
    void setError(const ProcessingError &error);
    void clearError();

    ProcessingHistoryStore &m_history;
    QStringList m_urls;
    BatchRenameConfiguration m_config;
    QString m_startAtString = QStringLiteral("1");
    bool m_isFileListExpanded = false;
    bool m_isProcessing = false;
    bool m_isUndoing = false;
    QStringList m_results;
    ToolScreenError m_error {this, QStringLiteral("batch-rename-error")};
    std::optional<CancellationToken> m_work;
    QStringList m_undoOriginals;
    QStringList m_undoRenamed;
    QList<BatchRenameFileSnapshot> m_undoSnapshots;
    QStringList m_namePreview;
    std::optional<QString> m_previewError;
    std::optional<CancellationToken> m_previewWork;
    QUuid m_previewGeneration = QUuid::createUuid();
    bool m_isPreviewing = false;
    BatchRenameService::Hooks m_hooks;

    QScrollArea *m_scroll = nullptr;
    PrimaryToolActionButton *m_selectButton = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_filesCard = nullptr;
    QLabel *m_fileCount = nullptr;
    QPushButton *m_expandToggle = nullptr;
    QVBoxLayout *m_fileRows = nullptr;
    QLabel *m_remaining = nullptr;
    QWidget *m_settingsCard = nullptr;
    QList<QAbstractButton *> m_modeSegments;
    QList<QWidget *> m_modeSections;
    QLineEdit *m_prefixField = nullptr;
    QCheckBox *m_includeDate = nullptr;
    QLineEdit *m_startField = nullptr;
    QComboBox *m_digits = nullptr;
    QLineEdit *m_prefixTextField = nullptr;
    QLineEdit *m_suffixTextField = nullptr;
    QCheckBox *m_includeDateInOriginal = nullptr;
    QCheckBox *m_useRegex = nullptr;
    QLineEdit *m_findField = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QCheckBox *m_inPlace = nullptr;
    QLabel *m_inPlaceWarning = nullptr;
    QWidget *m_previewCard = nullptr;
    QWidget *m_previewSpinner = nullptr;
    QLabel *m_previewErrorLine = nullptr;
    QTableView *m_previewTable = nullptr;
    BatchRenamePreviewModel *m_previewModel = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QWidget *m_progressRow = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_undoButton = nullptr;
    QVBoxLayout *m_resultHost = nullptr;
    MacFileImportInboxConsumer *m_inbox = nullptr;
};
