#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

#include "shared/photolibrary/PhotoQualityCandidate.h"

class QPainter;

// The row of one candidate photo, as the review lists paint it: its thumbnail, a button asking
// for the preview, and a wide button that toggles its selection, showing its status, its date
// and the selection mark. The lists expose the two buttons to assistive technology under the
// names below.
class QualitySelectableRow final
{
public:
    static constexpr int thumbnailSide = 58;
    static constexpr int spacing = 12;
    static constexpr int height = 66;

    QualitySelectableRow() = delete;

    // The status line's text: delete, keep-recommended or check-suggested, first match wins.
    static QString statusText(bool isSelected, bool isRecommended);
    // The creation date in the system's locale, or the unknown-date text.
    static QString dateText(const std::optional<QDateTime> &creationDate);
    // What a screen reader calls a photo's row: its file name (a library identifier is the path
    // under the library's root) and `date`.
    static QString rowName(const QString &identifier, const QString &date);
    // The select button's spoken name: status, file and date.
    static QString selectName(const PhotoQualityCandidate &candidate, bool isSelected, bool isRecommended);
    // The preview button's spoken name, with the row it previews.
    static QString previewName(const QString &row);
    static QString previewName(const PhotoQualityCandidate &candidate);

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
};
