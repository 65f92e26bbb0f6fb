#pragma once

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "shared/photolibraryviews/PhotoLibraryAssetPreviewState.h"
#include "platform/threading/Clock.h"
#include "platform/ui/HapticFeedback.h"

class PhotoLibraryIndex;
class PhotoLibraryVideoPreviewView;
class QLabel;
class QPushButton;
class QStackedWidget;

// One page of the preview: the asset's kind decides its view (the zoomable still, the video
// player or the Live Photo); an unknown identifier shows the still with its placeholder.
class PhotoLibraryMediaAssetView final : public QWidget
{
    Q_OBJECT

public:
    using Kind = PhotoLibraryAssetPreviewState::Kind;

    // `clock` times a video's controls.
    PhotoLibraryMediaAssetView(PhotoLibraryIndex &index, const QString &identifier, bool isActive,
        QWidget *parent = nullptr, Clock &clock = Clock::system());
    Kind kind() const { return m_kind; }
    const QString &identifier() const { return m_identifier; }
    QWidget *content() const { return m_content; }
    // Only a video cares: leaving the current page pauses it.
    void setActive(bool active);

private:
    QString m_identifier;
    Kind m_kind = Kind::photo;
    QWidget *m_content = nullptr;
    PhotoLibraryVideoPreviewView *m_video = nullptr;
};

// The pager's dots under the pages, the current one bright; a click left or right of it asks for
// the page before or after. With more pages than fit, the dots around the current one show.
class PhotoLibraryPageIndicator final : public QWidget
{
public:
    static constexpr int dot = 7;
    static constexpr int pitch = 16;

    explicit PhotoLibraryPageIndicator(std::function<void(int step)> page, QWidget *parent = nullptr);
    void setPages(int count, int current);
    int count() const { return m_count; }
    int current() const { return m_current; }
    // The centre of the current page's dot.
    QPoint currentDotCentre() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int shownCount() const;
    int firstShown() const;

    std::function<void(int step)> m_page;
    int m_count = 0;
    int m_current = 0;
};

// The full-window preview of library assets: one page per identifier (the arrow keys and the
// dots page), the position or the asset's kind as title, a close button and, when the caller
// gives its selection, a toggle that marks the asset on screen in that very set. What it shows
// comes from its PhotoLibraryAssetPreviewState.
class PhotoLibraryAssetPreview final : public QDialog
{
    Q_OBJECT

public:
    // `selectedIDs` (optional) is the caller's set, edited in place; it must outlive the preview.
    // `clock` times the videos' controls.
    PhotoLibraryAssetPreview(PhotoLibraryIndex &index, const PhotoLibraryPreviewItem &item,
        QSet<QString> *selectedIDs = nullptr, QWidget *parent = nullptr, Clock &clock = Clock::system());

    PhotoLibraryAssetPreviewState &state() const { return *m_state; }
    int currentIndex() const { return m_state->currentIndex(); }
    void setCurrentIndex(int index) { m_state->setCurrentIndex(index); }
    // The asset on screen; empty without identifiers.
    QString currentID() const { return m_state->currentID(); }
    QString title() const { return m_state->title(); }
    bool hasMarkToggle() const { return m_state->hasMarkToggle(); }
    PhotoLibraryMediaAssetView *page(int index) const;
    PhotoLibraryPageIndicator *pageIndicator() const { return m_indicator; }
    const HapticFeedback &haptics() const { return m_haptics; }

    // The size the preview opens at: room for `picture` (its pixels, when known) within nine
    // tenths of the `available` screen area, and never smaller than its controls need.
    static QSize openingSize(const QSize &picture, const QSize &available);

signals:
    // The caller's set was changed by the toggle.
    void selectionEdited();

private:
    void refresh();

    PhotoLibraryAssetPreviewState *m_state;
    QStackedWidget *m_pages;
    PhotoLibraryPageIndicator *m_indicator;
    QLabel *m_title;
    QPushButton *m_toggle;
    HapticFeedback m_haptics;
};
