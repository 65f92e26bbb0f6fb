#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

class CardButton;
class QLabel;

// The sheet that picks the home screen's pinned tools: every tool by category,
// a check mark on the pinned ones; a click pins or unpins at once.
class PinnedToolsEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit PinnedToolsEditor(QWidget *parent = nullptr);

    void setPinned(const QStringList &pinnedToolIDs);
    bool isMarked(const QString &toolID) const;

Q_SIGNALS:
    void pinToggled(const QString &toolID);
    void restoreDefaultsRequested();

private:
    struct Row
    {
        CardButton *button = nullptr;
        QLabel *mark = nullptr;
    };
    QHash<QString, Row> m_rows;
    QStringList m_pinned;
};
