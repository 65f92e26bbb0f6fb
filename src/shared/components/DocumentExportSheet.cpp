/*
 * Runs one export from folder picker to result: present() asks for the folder, copyInto() copies
 * in the background, and every ending passes through complete(). A closed picker reports
 * cancelled, while an outcome without a value counts as failed.
 */
#include "shared/components/DocumentExportSheet.h"

#include <QWidget>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/files/ExportCopies.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"

DocumentExportSheet::DocumentExportSheet(const QStringList &paths, Completion onCompletion, QWidget *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_onCompletion(std::move(onCompletion))
    , m_parent(parent)
{
    setObjectName(QStringLiteral("document-export-sheet"));
}

void DocumentExportSheet::present()
{
    QPointer<DocumentExportSheet> self(this);
    FileDialogs::chooseFolder(m_parent, AppLocalization::string(QStringLiteral("result.export-picker.title")),
        [self](const std::optional<QString> &folder) {
            // The picker may answer after the sheet was destroyed along with its parent; the
            // guarded pointer is null then and nothing is reported.
            if (!self)
                return;
            if (!folder)
                self->complete(DocumentExportOutcome::cancelled);
            else
                self->copyInto(*folder);
        });
}

void DocumentExportSheet::copyInto(const QString &folder)
{
    // The job captures its own copies of the paths and folder, so it doesn't read the sheet's
    // members from another thread.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [paths = m_paths, folder] { return ExportCopies::copyInto(paths, folder); },
        [this](const ProcessingOutcome<ExportCopies::Result> &outcome) {
            const bool saved = outcome.hasValue() && outcome.value().succeeded;
            complete(saved ? DocumentExportOutcome::saved : DocumentExportOutcome::failed);
        });
}

void DocumentExportSheet::complete(DocumentExportOutcome outcome)
{
    if (m_completed)
        return;
    // Set before the callback, so a nested call returns at once; deleteLater() only schedules
    // deletion.
    m_completed = true;
    // Closed first, then reported.
    deleteLater();
    if (m_onCompletion)
        m_onCompletion(outcome);
}

#include "moc_DocumentExportSheet.cpp"
