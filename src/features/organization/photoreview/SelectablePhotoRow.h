#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "shared/photolibrary/PhotoLibraryCandidate.h"

class PhotoLibraryIndex;
class PhotoLibraryThumbnail;
class QPainter;
class QPushButton;

// The row of one photo of a similar group: its thumbnail as a button asking for the preview
// (with a duration badge for videos and the magnifier), and a wide button that marks or unmarks
// it, showing its status tag, media kind, date, size and the selection mark. Keeps no state;
// the screen builds it with what it decided.
class SelectablePhotoRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thumbnailSide = 56;
    static constexpr int spacing = 12;
    static constexpr int height = 62;

    struct Values
    {
        PhotoLibraryCandidate candidate;
        bool isSelected = false;
        bool isRetained = false; // read only while not selected
        std::optional<QString> retentionReason;
        std::function<void()> preview;
        std::function<void()> action;
    };

    // Without an index the thumbnail shows its placeholder.
    SelectablePhotoRow(PhotoLibraryIndex *index, Values values, QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *selectButton() const { return m_select; }

    // "mm:ss" of whole seconds, minutes never folded into hours; 00:00 for anything not above
    // 0, and the largest whole second for what a 64-bit count cannot hold.
    static QString formatDuration(double seconds);
    static bool showsDurationBadge(const PhotoLibraryCandidate &candidate);
    // The status tag's text: delete, keep with its reason, or none.
    static QString statusText(bool isSelected, bool isRetained, const std::optional<QString> &reason);
    // The media kind's title, or none.
    static QString mediaTitle(const PhotoLibraryCandidate &candidate);
    // The size line, or none for a size of 0 or less.
    static QString sizeText(const PhotoLibraryCandidate &candidate);
    static QString markSymbol(bool isSelected);

    QSize sizeHint() const override { return {420, height}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintBadges(QPainter &painter, const QRect &area);

    Values m_values;
    QPushButton *m_preview;
    QPushButton *m_select;
    PhotoLibraryThumbnail *m_thumbnail = nullptr;
    QWidget *m_badges;
};
