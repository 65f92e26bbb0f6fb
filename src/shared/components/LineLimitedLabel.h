#pragma once

#include <QLabel>

// A plain-text label that wraps onto at most `maxLines` lines and ends the last one with an
// ellipsis when the text is longer. Its accessible name is always the whole text, and so is
// its tooltip while the text is shortened.
class LineLimitedLabel final : public QLabel
{
    Q_OBJECT

public:
    LineLimitedLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    // `text` broken into lines of `width` in `font`, at most `maxLines` of them, the last one
    // elided when text is left over.
    static QString limited(const QString &text, const QFont &font, int width, int maxLines);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_fullText;
    int m_maxLines;
};
