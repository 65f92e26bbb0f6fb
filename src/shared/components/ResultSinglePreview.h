#pragma once

#include <QWidget>

#include <functional>

#include "shared/components/ProcessingResultKind.h"
#include "shared/components/ResultFileFacts.h"

class QLabel;
class RoundedPreviewFrame;

// The result card's preview of one file, by its kind: an image fitted into a white rounded
// area with its pixel size and file size below; the pages of a PDF with its page count, size
// and an "open preview" button; a video player; the playing time of an audio file; else the
// file's name and size. The facts are read off the GUI thread; until they arrive, an image
// takes 280 points and a PDF 480.76.
class ResultSinglePreview final : public QWidget
{
    Q_OBJECT

public:
    ResultSinglePreview(
        const QString &path, std::function<void(const QString &path)> onOpenPDF, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    ProcessingResultKind kind() const { return m_kind; }
    // The height of the preview area (image, PDF and video); 0 for audio and other files.
    int previewHeight() const;
    // The summary line under the preview; empty while there is none.
    QString summaryText() const;

private:
    void buildImage();
    void buildPDF();
    void buildVideo();
    void buildAudio();
    void buildOther();
    void applyFacts(const ResultFileFacts &facts);

    QString m_path;
    ProcessingResultKind m_kind;
    std::function<void(const QString &)> m_onOpenPDF;
    RoundedPreviewFrame *m_frame = nullptr;
    QWidget *m_summaryRow = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_pdfSize = nullptr;
};
