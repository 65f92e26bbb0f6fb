#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class RoundedPanel;
class QHBoxLayout;
class QLabel;
class QMimeData;

// The home screen's drop zone: takes files dropped on it or picked with its
// button, lists them briefly and offers the tools suggested for their kind.
// It holds no list itself: the screen passes the files in.
class UniversalDropZoneCard final : public QWidget
{
    Q_OBJECT

public:
    explicit UniversalDropZoneCard(QWidget *parent = nullptr);

    void setDroppedURLs(const QList<QUrl> &urls);
    bool isDropTargeted() const { return m_targeted; }

    // The file URLs a drop carries, in order and each once; nothing when the
    // drop carries no URL at all (the drop is then refused).
    static std::optional<QList<QUrl>> fileURLs(const QMimeData &data);
    // "3 files loaded: a.jpg, b.jpg and more".
    static QString loadedLine(const QList<QUrl> &urls);

Q_SIGNALS:
    void filesDropped(const QList<QUrl> &urls);
    void pickRequested();
    void clearRequested();
    void toolChosen(const QString &toolID);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setTargeted(bool targeted);
    void rebuild();

    RoundedPanel *m_panel = nullptr;
    QWidget *m_content = nullptr;
    QList<QUrl> m_urls;
    bool m_targeted = false;
};
