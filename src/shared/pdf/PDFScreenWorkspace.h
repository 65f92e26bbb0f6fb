#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;
class QThreadPool;

// What a PDF screen's model works with besides its state: a private (0700) folder for the
// working copies, which runs hold while they need it, and the one thread that draws pages
// (Qt Pdf serialises its calls anyway).
class PDFScreenWorkspace final
{
public:
    explicit PDFScreenWorkspace(const QString &prefix);
    // Waits for the drawing still going.
    ~PDFScreenWorkspace();
    PDFScreenWorkspace(const PDFScreenWorkspace &) = delete;
    PDFScreenWorkspace &operator=(const PDFScreenWorkspace &) = delete;

    // The folder; empty when it could not be made.
    QString folder() const;
    // Keeps the folder while a run needs it.
    std::shared_ptr<QTemporaryDir> holder() const { return m_folder; }
    QThreadPool *renderWorker() const { return m_renderWorker.get(); }

    // Pixels per point of the pictures drawn.
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio) { m_devicePixelRatio = ratio; }

private:
    std::shared_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QThreadPool> m_renderWorker;
    double m_devicePixelRatio = 1;
};
