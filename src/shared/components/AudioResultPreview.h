#pragma once

#include <QWidget>

class QLabel;

// A one-line summary of an audio result, its playing time, on a light rounded panel. The time
// is read off the GUI thread; an unreadable or non-audio file shows the unknown-time text.
class AudioResultPreview final : public QWidget
{
    Q_OBJECT

public:
    explicit AudioResultPreview(const QString &path, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    // The summary shown; empty until the time has been read.
    QString summaryText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    QLabel *m_text;
};
