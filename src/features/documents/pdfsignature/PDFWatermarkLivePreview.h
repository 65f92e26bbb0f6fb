#pragma once

#include <QHash>
#include <QSet>
#include <QImage>
#include <QWidget>

#include <memory>

class PDFSignatureWatermarkState;
class PDFWatermarkPreviewSheet;
class QLabel;
class QPushButton;
class QThreadPool;

// The live preview of the signature and watermark screen: one page of the working copy drawn
// off the GUI thread, with the watermark and the signature laid over it as the stamp will place
// them, page buttons, a jump to the signature's page, and the signature dragged into place.
class PDFWatermarkLivePreview final : public QWidget
{
    Q_OBJECT

public:
    explicit PDFWatermarkLivePreview(PDFSignatureWatermarkState &state, QWidget *parent = nullptr);
    ~PDFWatermarkLivePreview() override;

    // Pixels per point of the page pictures (tests inject it).
    void setDevicePixelRatio(double ratio) { m_ratio = ratio; }

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    bool isLoading() const { return m_loading; }
    const QImage &pagePicture() const { return m_picture; }
    // The page shown is too large to draw: it is named instead.
    bool pageTooLarge() const { return !m_loading && m_tooLargePages.contains(m_currentPage); }
    double pageAspectRatio() const { return m_aspect; }
    PDFWatermarkPreviewSheet *sheet() const { return m_sheet; }
    void showPage(int page);

    // What the drawing thread hands back.
    struct Drawn;

Q_SIGNALS:
    // A load or a page change ended.
    void pageShown();

private:
    void load();
    // Draws `page` of `path` on the worker and hands it to `apply`.
    void startDrawing(quint64 generation, const QString &path, int page, double ratio);
    void apply(quint64 generation, const Drawn &drawn);
    void refresh();

    PDFSignatureWatermarkState &m_state;
    std::unique_ptr<QThreadPool> m_worker;
    QString m_path;
    quint64 m_generation = 0;
    double m_ratio = 1;
    int m_currentPage = 0;
    int m_totalPages = 1;
    double m_aspect = 1 / 1.414;
    QImage m_picture;
    QHash<int, QImage> m_cache;
    // The page sizes in points of the pages drawn.
    QHash<int, QSizeF> m_pageSizes;
    QSet<int> m_tooLargePages;
    bool m_loading = true;

    QPushButton *m_previous = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_jump = nullptr;
    PDFWatermarkPreviewSheet *m_sheet = nullptr;
};
