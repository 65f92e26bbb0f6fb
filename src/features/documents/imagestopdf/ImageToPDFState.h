#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/services/pdf/ImagePDFLayout.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/imagestopdf/ImageToPDFPageList.h"
#include "features/documents/imagestopdf/ImageToPDFRegistration.h"

class DesktopImageImportSession;
class ProcessingHistoryStore;

// What the images-to-PDF screen knows and does, without widgets: the pages in page order, the
// chosen layout, and the run that builds one PDF of them. The PDF is made on the thread pool
// and recorded in the history on the GUI thread; the run is listed in DesktopActivityRegistry
// while it goes, so quitting can stop it between images. Any change of the pages or the layout
// drops the result.
//
// A started run always ends, records its PDF and leaves the registry, even when this object is
// destroyed first; nothing is then reported. GUI thread only.
class ImageToPDFState final : public QObject
{
    Q_OBJECT

public:
    static QString toolID() { return QString::fromLatin1(ImageToPDFRegistration::id); }

    // `history` must live on the GUI thread.
    explicit ImageToPDFState(ProcessingHistoryStore &history, QObject *parent = nullptr);

    // The staged images of an import, after the listed pages or in their place.
    void importSession(const std::shared_ptr<DesktopImageImportSession> &session, bool append);
    // Files read in place, in this order, in place of the listed pages.
    void replacePages(const QStringList &paths);
    void sortByName();
    void reverse();
    void moveUp(int index);
    void moveDown(int index);
    void remove(int index);
    void clear();
    void setLayout(const ImagePDFLayout &layout);

    // Starts a build over the listed pages with the layout; does nothing while one is going or
    // without pages. The pages' sessions are held until it ends, so their staged files stay.
    void generatePDF();

    const ImageToPDFPageList &pageList() const { return m_pages; }
    const ImagePDFLayout &layout() const { return m_layout; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    bool isProcessing() const { return m_processing; }
    // The screen's error: a failed run (anything but a ProcessingError shows as unableToWrite) or
    // a PDF the history refused.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

Q_SIGNALS:
    // The pages changed (the result went with them).
    void pagesChanged();
    // The result or the run changed.
    void changed();
    // A run made its PDF, recorded and now the result.
    void resultReady();

private:
    void listChanged();
    // `recordError` is shown beside a result the history did not take.
    void finish(const ProcessingOutcome<QString> &outcome, const RunCompletion::Result &completion);

    ProcessingHistoryStore &m_history;
    ImageToPDFPageList m_pages;
    ImagePDFLayout m_layout;
    std::optional<QString> m_resultPath;
    bool m_processing = false;
    ErrorChannel m_errors {this};
};
