#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

class PDFMergeSplitModel;

// One row per page of the split input: its caption, whether it is picked and its cached
// thumbnail. Rows are drawn by `PDFSplitPageDelegate`; no widget per page.
class PDFSplitPageStripModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { selectedRole = Qt::UserRole + 1, thumbnailRole, tooLargeRole };

    explicit PDFSplitPageStripModel(const PDFMergeSplitModel &state, QObject *parent = nullptr);

    // Takes a new page count (rows rebuilt) or new selection and thumbnails (rows repainted).
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Pages are checkable, so a screen reader hears which are chosen.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const PDFMergeSplitModel &m_state;
    int m_pageCount = 0;
};

// Paints a page cell: the thumbnail (white until it arrives) with its tick badge and preview
// button, the caption under it. A click on the preview button previews row's page; anywhere
// else it toggles the page.
class PDFSplitPageDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int cellWidth = 76;
    static constexpr int cellHeight = 120;
    static constexpr int cellSpacing = 10;

    PDFSplitPageDelegate(
        std::function<void(int row)> toggle, std::function<void(int row)> preview, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where the preview button of the cell drawn in `item` lies.
    static QRect previewButtonRect(const QRect &item);

private:
    std::function<void(int)> m_toggle;
    std::function<void(int)> m_preview;
};

// The horizontal strip of page cells. While shown it tells the state which pages it shows, so
// their thumbnails are drawn.
class PDFSplitPageStrip final : public QListView
{
    Q_OBJECT

public:
    PDFSplitPageStrip(PDFMergeSplitModel &state, QWidget *parent = nullptr);

    PDFSplitPageStripModel *pages() const { return m_pages; }
    // The rectangle of page `page` (1-based) in the viewport.
    QRect cellRect(int page) const;

private:
    // Asks for the thumbnails of the pages in view, and as many around them.
    void showThumbnails();

    PDFMergeSplitModel &m_state;
    PDFSplitPageStripModel *m_pages;
};
