#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

// An application's icon, 44 × 44 with rounded corners, fitted whole; until it is decoded, or
// when it cannot be, a tile with the fallback letter. A change of path shows the tile until the
// new icon arrives; a decode for a path no longer shown is dropped.
class AppIconThumbnailView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 44;
    static constexpr int decodeLimit = 128;

    AppIconThumbnailView(const std::optional<QString> &iconURL, const QString &fallbackText, QWidget *parent = nullptr);

    void setIconURL(const std::optional<QString> &iconURL);
    void setFallbackText(const QString &fallbackText);
    // The first character of `name` as a reader sees it: a whole grapheme, never half of a
    // surrogate pair; empty for an empty name.
    static QString tileLetter(const QString &name);
    // Applies a decode of `path`; ignored unless it is the path shown now.
    void applyDecoded(const QString &path, const QImage &image);
    // Reads `path` at most `decodeLimit` px on its longer side; a null image when it cannot.
    static QImage decode(const QString &path);

    const QImage &image() const { return m_image; }
    QString fallbackText() const { return m_fallback; }
    QSize sizeHint() const override { return {side, side}; }

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_iconURL;
    QString m_fallback;
    QImage m_image;
};
