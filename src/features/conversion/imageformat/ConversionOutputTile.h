#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One written file of a format conversion run: its picture with the format badge over the
// top-right corner, and its size below. A PDF shows its page, a readable image the image, any
// other file the "photo" symbol.
class ConversionOutputTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int previewHeight = 104;

    enum class PreviewKind { pdf, image, symbol };

    explicit ConversionOutputTile(const QString &path, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    PreviewKind previewKind() const { return m_kind; }
    // The picture part of the tile.
    QWidget *preview() const { return m_preview; }
    QString badgeText() const;
    QString sizeText() const;

    // How the file at `path` is shown: by its badge, then by whether it reads as an image.
    static PreviewKind previewKind(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makePreview();
    void placeBadge();

    QString m_path;
    PreviewKind m_kind;
    QWidget *m_preview = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_size = nullptr;
};
