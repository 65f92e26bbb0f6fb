#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>
#include <QUuid>

class PDFPageOrganizerModel;
class QKeyEvent;

// The organizer's page items as rows for the list and the grid; drags of the list move the
// items through the organizer.
class PDFOrganizerPageListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit PDFOrganizerPageListModel(PDFPageOrganizerModel &organizer, QObject *parent = nullptr);

    // Rows rebuilt when the items changed, else repainted.
    void refresh();
    // Rows may be dragged (list edit mode).
    void setMovable(bool movable) { m_movable = movable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
        int destinationChild) override;

private:
    PDFPageOrganizerModel &m_organizer;
    QList<QUuid> m_ids;
    bool m_movable = false;
};

// What a click on a page's row or card asks for.
enum class PDFOrganizerHit { none, select, preview, rotate, moveBack, moveForward, remove };

// Paints list rows and grid cards of the pages and turns clicks into the organizer's operations.
class PDFOrganizerPageDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 68;
    static constexpr QSize cardSize {112, 176};

    PDFOrganizerPageDelegate(PDFPageOrganizerModel &organizer, bool grid, QObject *parent = nullptr);

    void setEditing(bool editing) { m_editing = editing; }
    bool isEditing() const { return m_editing; }
    const PDFPageOrganizerModel &organizer() const { return m_organizer; }

    // Does what a click on `hit` of the page at `position` does.
    void perform(PDFOrganizerHit hit, int position);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where `hit` lies in the row or card drawn in `item` at `position` of `count`; empty when
    // that control is not there (a list row shows no picture before its thumbnail arrives).
    QRect hitRect(PDFOrganizerHit hit, const QRect &item, int position, int count) const;
    PDFOrganizerHit hitAt(const QPoint &point, const QRect &item, int position, int count) const;

private:
    void paintRow(QPainter &painter, const QRect &item, int position, bool selected) const;
    void paintCard(QPainter &painter, const QRect &item, int position, bool selected) const;

    PDFPageOrganizerModel &m_organizer;
    bool m_grid;
    bool m_editing = false;
};

// The pages as a list (rows; drag to reorder while editing) or a grid (cards, no drag). From the
// keyboard the arrows go from page to page, Space selects the current page, Return previews
// it, R rotates it, Ctrl with an arrow moves it and Delete removes it where its row offers that.
// While shown it tells the organizer which pages it shows, so their thumbnails are drawn.
class PDFOrganizerPageView final : public QListView
{
    Q_OBJECT

public:
    PDFOrganizerPageView(
        PDFPageOrganizerModel &organizer, PDFOrganizerPageListModel &pages, bool grid, QWidget *parent = nullptr);

    PDFOrganizerPageDelegate *pageDelegate() const { return m_delegate; }
    void setEditing(bool editing);
    // The rectangle of `hit` on the page at `position`, in the viewport.
    QRect hitRect(int position, PDFOrganizerHit hit) const;
    // As tall as its content, up to a limit past which it scrolls.
    void fitHeight();

    // The hit a key asks for on the current page; PDFOrganizerHit::none for other keys.
    PDFOrganizerHit hitForKey(const QKeyEvent &event) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Asks for the thumbnails of the pages in view, and as many around them.
    void showThumbnails();

    PDFPageOrganizerModel &m_organizer;
    PDFOrganizerPageDelegate *m_delegate;
    bool m_grid;
};
