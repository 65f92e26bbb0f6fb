#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "core/services/processing/ProcessingError.h"
#include "shared/scanner/ScannedDocumentPage.h"

class QLabel;
class QPushButton;
class PrimaryToolActionButton;

// The sheet that imports card images and PDFs from files: picked in a file dialog or dropped.
// Loads run off the GUI thread, one at a time; the caller closes the sheet in every callback.
// A load that outlives the sheet still delivers to the sheet's parent while that exists.
class DocumentScannerView final : public QDialog
{
    Q_OBJECT

public:
    using PagesCallback = std::function<void(const QList<ScannedDocumentPage> &)>;
    using ErrorCallback = std::function<void(const ProcessingError &)>;

    // `parent` receives late deliveries; it must be given.
    DocumentScannerView(
        PagesCallback onCompletePages, std::function<void()> onCancel, ErrorCallback onError, QWidget *parent);

    bool isLoading() const { return m_isLoading; }
    bool isTargeted() const { return m_isTargeted; }

    // Opens the file dialog (images and PDFs, several files).
    void pickFiles();
    // Starts a load of local files; nothing while one runs or for an empty list.
    void loadFromPaths(const QStringList &paths);
    // A drop of `urls`: refused without any; accepted otherwise, its local regular files loaded.
    bool dropURLs(const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    PagesCallback m_onCompletePages;
    std::function<void()> m_onCancel;
    ErrorCallback m_onError;
    bool m_isLoading = false;
    bool m_isTargeted = false;
    QLabel *m_loadingLabel = nullptr;
    PrimaryToolActionButton *m_pickButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
