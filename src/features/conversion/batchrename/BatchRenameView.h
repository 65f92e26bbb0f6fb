#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/batchrename/BatchRenameConfiguration.h"
#include "features/conversion/batchrename/BatchRenameState.h"
#include "shared/components/InlineErrorCard.h"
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
// of every new name, and runs that rename in place (undoable) or write renamed copies. What it
// knows and does is in BatchRenameState; this builds the widgets from it. Leaving the screen
// cancels a rename run, and the engine then moves every file back.
class BatchRenameView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = BatchRenameState::toolID;

    explicit BatchRenameView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~BatchRenameView() override;

    BatchRenameState &state() { return *m_state; }
    // The error on screen; closing its alert forgets it.
    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showFileDialog();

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
    void clearError();

    BatchRenameState *m_state = nullptr;
    ToolScreenError m_error {this, QStringLiteral("batch-rename-error"), m_state->errors()};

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
    InlineErrorCard *m_previewErrorLine = nullptr;
    QLabel *m_undoneLine = nullptr;
    QTableView *m_previewTable = nullptr;
    BatchRenamePreviewModel *m_previewModel = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QWidget *m_progressRow = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_undoButton = nullptr;
    QVBoxLayout *m_resultHost = nullptr;
    MacFileImportInboxConsumer *m_inbox = nullptr;
};
