#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/services/pdf/ImagePDFLayout.h"
#include "core/services/processing/ProcessingOutcome.h"

class DesktopImageImportSession;
class ProcessingHistoryStore;

// Builds one PDF of the listed images for the images-to-PDF screen: the PDF is made on the
// thread pool and recorded in the history on the GUI thread. The run is listed in
// DesktopActivityRegistry while it goes, so quitting can stop it between images.
//
// A started run always ends, records its PDF and leaves the registry, even when this
// object is destroyed first; `finished` is then simply not emitted. GUI thread only.
class ImageToPDFRunner final : public QObject
{
    Q_OBJECT

public:
    static QString toolID() { return QStringLiteral("image-to-pdf"); }

    // `history` must live on the GUI thread.
    explicit ImageToPDFRunner(ProcessingHistoryStore &history, QObject *parent = nullptr);

    // Starts a build over copies of `paths` and `layout` and returns true; false when a build
    // is going or there is nothing to build. `sessions` are held until the build ends, so
    // their staged files stay.
    bool start(const QStringList &paths, const ImagePDFLayout &layout,
        const QList<std::shared_ptr<DesktopImageImportSession>> &sessions = {});

    bool isProcessing() const { return m_processing; }

Q_SIGNALS:
    // After the PDF is recorded (or the build failed) and the registry entry is gone: the new PDF,
    // the error to show (anything but a ProcessingError shows as unableToWrite), or a cancellation
    // by the quit guard, with nothing to report.
    void finished(const ProcessingOutcome<QString> &outcome);

private:
    void finish(const ProcessingOutcome<QString> &outcome);

    ProcessingHistoryStore &m_history;
    bool m_processing = false;
};
