#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "features/conversion/textdiff/DiffViewMode.h"
#include "features/conversion/textdiff/TextDiffService.h"

// The result lines of a comparison, one row per line.
class TextDiffLineModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(QList<DiffLine> lines);
    const QList<DiffLine> &lines() const { return m_lines; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The text of the side-by-side cells: the line number, two spaces and the text, or a single
    // space on the side the line is absent from.
    static QString leftCell(const DiffLine &line);
    static QString rightCell(const DiffLine &line);
    // A line as a screen reader reads it: added, deleted or unchanged, its number and its text.
    static QString accessibleText(const DiffLine &line);

private:
    QList<DiffLine> m_lines;
};

// The lines card's list: unified or side-by-side rows, painted as plain text; only rows in view
// are laid out. Side-by-side rows can be selected and copied (Ctrl+C) as "left<TAB>right".
class TextDiffLineList final : public QListView
{
    Q_OBJECT

public:
    explicit TextDiffLineList(QWidget *parent = nullptr);

    TextDiffLineModel *lineModel() const { return m_model; }
    void setMode(DiffViewMode mode);
    DiffViewMode mode() const { return m_mode; }
    int rowHeight() const;
    // The text Ctrl+C puts on the clipboard for the selected rows.
    QString selectedText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TextDiffLineModel *m_model;
    DiffViewMode m_mode = DiffViewMode::unified;
};
