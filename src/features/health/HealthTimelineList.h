#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>

#include "core/models/HealthEntry.h"

class HealthStore;
class QPainter;

// The metric's symbol (a heartbeat, a drop, a scale), drawn in `color` inside `box` with a
// margin of 7 points.
void paintHealthMetricIcon(QPainter &painter, const QRectF &box, HealthMetric metric, const QColor &color);
QPixmap healthMetricIcon(HealthMetric metric, int size, const QColor &color, qreal devicePixelRatio);

// Every stored entry, newest first, as rows: rebuilt when the store's entries change.
class HealthTimelineModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int entryRole = Qt::UserRole + 1;

    explicit HealthTimelineModel(HealthStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const HealthEntry &entryAt(int row) const { return m_entries.at(row); }

private:
    void reload();

    HealthStore &m_store;
    QList<HealthEntry> m_entries;
};

// The timeline's rows as one list that is as tall as its rows and leaves scrolling to the
// screen. Each row has an edit and a delete button; with the keyboard, Return edits the current
// row and Delete asks to delete it.
class HealthTimelineList final : public QListView
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 62;

    explicit HealthTimelineList(HealthStore &store, QWidget *parent = nullptr);

    HealthTimelineModel *entries() const { return m_model; }
    // Where a row's buttons are, in viewport coordinates.
    QRect editButtonRect(int row) const;
    QRect deleteButtonRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void editRequested(const HealthEntry &entry);
    void deleteRequested(const HealthEntry &entry);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void fitRows();

    HealthTimelineModel *m_model;
};
