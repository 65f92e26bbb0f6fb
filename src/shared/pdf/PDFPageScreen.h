#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "shared/pdf/PDFPageThumbnails.h"
#include "shared/pdf/PDFScreenWorkspace.h"
#include "shared/pdf/PDFWorkingCopies.h"

class QTemporaryDir;

// What the model of a PDF page screen wires alike: its workspace, the thumbnails of the PDF whose
// pages it shows, taking picked files in as working copies, and the large preview of one page.
// The model keeps what it makes of the copies. GUI thread only.
class PDFPageScreen final : public QObject
{
    Q_OBJECT

public:
    // How a picked file that does not open (damaged, locked by a password, no pages) is taken:
    // kept as a copy whose `openError` says why, or refused, failing the import with that reason.
    enum class Unopened { kept, refused };
    using Imported = ProcessingOutcome<QList<PDFWorkingCopy>>;

    // `prefix` names the private folder; `thumbnailPoints` is the box a thumbnail is fitted into;
    // `beforeThumbnails` runs on the render worker before a thumbnail run draws its first page.
    PDFPageScreen(const QString &prefix, QSizeF thumbnailPoints, std::function<void()> beforeThumbnails,
        QObject *parent = nullptr);
    ~PDFPageScreen() override;

    // The folder holding the working copies; gone with the screen once no run holds it.
    QString scratchFolder() const { return m_workspace.folder(); }
    // Keeps the folder while a run needs it.
    std::shared_ptr<QTemporaryDir> holder() const { return m_workspace.holder(); }
    // Pixels per point of the thumbnails and the preview.
    double devicePixelRatio() const { return m_workspace.devicePixelRatio(); }
    void setDevicePixelRatio(double ratio) { m_workspace.setDevicePixelRatio(ratio); }
    PDFPageThumbnails &thumbnails() const { return *m_thumbnails; }

    bool isImporting() const { return m_importing; }
    // Copies `paths` into the workspace off the GUI thread, each into a folder of its own, then
    // hands `done` the copies made. A path that is not a file or does not copy is left out when
    // unopened files are kept; when they are refused, it fails the import as unreadable (there
    // but not copied) or not a PDF (not there), and so does a copy that does not open, with its
    // reason; the copies made are removed then.
    void importCopies(const QStringList &paths, Unopened unopened, std::function<void(const Imported &)> done);

    // Draws page `index` of the copy at `path` at 600 x 800 points on the render worker, then
    // hands it to `done`: a null image when there is no such page or it does not draw.
    void renderPreview(const QString &path, qint64 index, std::function<void(const QImage &)> done);

Q_SIGNALS:
    // An import started, or a thumbnail run ended and was kept.
    void changed();
    // A thumbnail run ended; `kept` is false when the file changed meanwhile.
    void thumbnailsFinished(bool kept);

private:
    PDFScreenWorkspace m_workspace;
    PDFPageThumbnails *m_thumbnails;
    bool m_importing = false;
};
