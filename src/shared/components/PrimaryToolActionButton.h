#pragma once

#include <QAbstractButton>
#include <QBasicTimer>
#include <QColor>

#include <functional>

// The one prominent, full-width button of a tool screen: a filled bar in the screen's tint with
// a white symbol and title. While the screen works it shows a spinner instead of the symbol;
// while it may not be pressed (disabled or loading) it is dimmed and ignores presses.
class QPainter;

class PrimaryToolActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    // `title` is a localization key or a ready text; `action` runs once per press.
    PrimaryToolActionButton(const QString &title, const QString &systemImage, const QColor &tint,
        std::function<void()> action = {}, QWidget *parent = nullptr);

    // The caller does not allow a press (no input chosen yet, ...).
    void setActionDisabled(bool disabled);
    bool isActionDisabled() const { return m_isDisabled; }
    // The caller's work runs: spinner instead of symbol, and no press.
    void setLoading(bool loading);
    bool isLoading() const { return m_isLoading; }

    // Opacity the button is drawn at: 0.6 while it may not be pressed, else 1.
    qreal drawnOpacity() const;

    // `title` is a localization key or a ready text, as in the constructor.
    void setTitle(const QString &title);
    const QString &titleText() const { return m_title; }
    void setSystemImage(const QString &systemImage);
    const QString &systemImage() const { return m_systemImage; }
    void setTint(const QColor &tint);
    const QColor &tint() const { return m_tint; }

    // A title too long for one line wraps onto more lines, the button growing taller, instead of
    // being cut short.
    void setWrapsTitle(bool wraps);
    bool wrapsTitle() const { return m_wrapsTitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrapsTitle; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshState();
    // Room for the title beside the symbol at `width`.
    static int titleRoom(int width);
    QRect wrappedTitleBounds(int width) const;
    void paintSymbol(QPainter &painter, const QRectF &symbol) const;
    // A wrapped title's height at the current width, as the least height, so that every layout keeps it.
    void keepWrappedHeight();

    QString m_title;
    QString m_systemImage;
    QColor m_tint;
    bool m_isDisabled = false;
    bool m_isLoading = false;
    bool m_wrapsTitle = false;
    int m_spinnerPhase = 0;
    QBasicTimer m_spinnerTimer;
};
