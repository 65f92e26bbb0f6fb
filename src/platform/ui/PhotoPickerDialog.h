#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QToolButton;

// Picks images from the photo library: its images, newest first, as a grid of thumbnails
// decoded off the GUI thread. At most `limit` can be chosen; the others are disabled then.
// Never blocks: `picked` carries the chosen paths, in the order they were chosen, when the
// user confirms. Items are named "photo-picker-item-N" (N from 0), the confirm button
// "photo-picker-add".
class PhotoPickerDialog final : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString add;
        QString cancel;
        QString empty;
    };

    PhotoPickerDialog(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent = nullptr);

    const QStringList &paths() const { return m_paths; }
    QStringList selection() const;
    int limit() const { return m_limit; }

    // Opens a picker over `parent`, deleted once closed.
    static PhotoPickerDialog *open(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent);

Q_SIGNALS:
    void picked(const QStringList &paths);

private:
    void toggled(int index, bool checked);
    void refreshState();

    QStringList m_paths;
    QList<QToolButton *> m_items;
    QList<int> m_order;
    int m_limit;
    QPushButton *m_addButton = nullptr;
};
