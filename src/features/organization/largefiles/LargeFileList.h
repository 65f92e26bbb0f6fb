#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

#include "features/organization/largefiles/LargeFileModel.h"

// The displayed files as a list model; the row's item is its display role's data.
class LargeFileListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { itemRole = Qt::UserRole + 1, selectedRole };

    explicit LargeFileListModel(QObject *parent = nullptr);

    void setFiles(const QList<FileSpaceItem> &files, const QString &root);
    void setSelection(const QSet<QString> &selected);
    const FileSpaceItem &file(int row) const { return m_files.at(row); }
    const QString &root() const { return m_root; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<FileSpaceItem> m_files;
    QString m_root;
    QSet<QString> m_selected;
};

// Draws one file row: kind tile, name, folder and date, size and the selection mark, and the
// reveal magnifier; a click on the magnifier reveals, a click elsewhere toggles.
class LargeFileRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;

    explicit LargeFileRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where the magnifier of a row drawn in `rect` sits.
    static QRect revealRect(const QRect &rect);

signals:
    void toggled(const QString &url);
    void revealed(const QString &url);
};

// The list without a scroll bar of its own: as tall as its rows, inside the screen's scrolling.
// Its item selection mirrors the chosen files, so a screen reader's toggle on a row and Space on
// the current row choose a file as a click does.
class LargeFileListView final : public QListView
{
    Q_OBJECT

public:
    explicit LargeFileListView(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

signals:
    void toggled(const QString &url);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &, const QEvent *) const override
    {
        return QItemSelectionModel::NoUpdate;
    }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void forwardToggles(const QItemSelection &selected, const QItemSelection &deselected);
    void mirrorChosenFiles();

    bool m_mirroring = false;
};
