#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "features/organization/photolibrary/PhotoQualityCandidate.h"

class PhotoLibraryIndex;
class QPainter;
class QPushButton;

// The row of one candidate photo: its thumbnail as a button asking for the preview, and a wide
// button that toggles its selection, showing its status, its date and the selection mark. Keeps
// no state; the screen builds it with what it decided. The painting and the two hit areas are
// shared with the list's painted rows.
class QualitySelectableRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thumbnailSide = 58;
    static constexpr int spacing = 12;
    static constexpr int height = 66;

    struct Values
    {
        PhotoQualityCandidate candidate;
        bool isSelected = false;
        bool isRecommended = false;
        std::function<void()> preview;
        std::function<void()> action;
    };

    QualitySelectableRow(PhotoLibraryIndex &index, Values values, QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *selectButton() const { return m_select; }

    // The status line's text: delete, keep-recommended or check-suggested, first match wins.
    static QString statusText(bool isSelected, bool isRecommended);
    // The creation date in the system's locale, or the unknown-date text.
    static QString dateText(const std::optional<QDateTime> &creationDate);
    // The select button's spoken name: status and date.
    static QString selectName(const PhotoQualityCandidate &candidate, bool isSelected, bool isRecommended);
    static QString previewName();

    // The two hit areas of a row occupying `row`.
    static QRect previewRect(const QRect &row);
    static QRect selectRect(const QRect &row);
    // A whole row; a null thumbnail paints the placeholder.
    static void paint(QPainter &painter, const QRect &row, const PhotoQualityCandidate &candidate, bool isSelected,
        bool isRecommended, const QImage &thumbnail, qreal devicePixelRatio);
    static void paintThumbnail(QPainter &painter, const QRect &area, const QImage &thumbnail, qreal devicePixelRatio);
    static void paintMagnifier(QPainter &painter, const QRect &area, qreal devicePixelRatio);
    static void paintSelectArea(QPainter &painter, const QRect &area, const PhotoQualityCandidate &candidate,
        bool isSelected, bool isRecommended, qreal devicePixelRatio);

    QSize sizeHint() const override { return { 420, height }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Values m_values;
    QPushButton *m_preview;
    QPushButton *m_select;
    QWidget *m_thumbnail;
    QWidget *m_badge;
};
