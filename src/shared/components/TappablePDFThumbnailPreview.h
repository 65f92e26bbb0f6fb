#pragma once

#include <QAbstractButton>
#include <QImage>

#include <functional>

class ActivitySpinner;

// A clickable card for one PDF among several results: its first page drawn off the GUI
// thread, an expand badge, a page-count badge and the numbered file name ("1. report.pdf").
// While the page is drawn a spinner turns; a file that cannot be drawn shows a still
// placeholder instead. A page drawn for a file the card no longer shows is dropped.
class TappablePDFThumbnailPreview final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class ThumbnailState { loading, ready, unavailable };

    static constexpr int pictureHeight = 136;
    // The box the first page is drawn into, in points.
    static constexpr QSize thumbnailPoints {180, 254};

    TappablePDFThumbnailPreview(
        const QString &path, int index, std::function<void()> onOpen, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    // Shows another file; the earlier page stays until the new one is drawn.
    void setPath(const QString &path);
    int index() const { return m_index; }

    ThumbnailState thumbnailState() const { return m_state; }
    const QImage &thumbnail() const { return m_thumbnail; }
    // The page-count badge's text; empty while unknown and for files that are no readable PDF.
    const QString &pageCountText() const { return m_pageCount; }
    // "1." for index 0.
    QString positionText() const;
    bool isSpinnerVisible() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void placeSpinner();
    int captionHeight() const;

    QString m_path;
    int m_index;
    QImage m_thumbnail;
    ThumbnailState m_state = ThumbnailState::loading;
    QString m_pageCount;
    ActivitySpinner *m_spinner;
    bool m_loaded = false;
};
