#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "shared/components/ProcessingResultCardInput.h"

class ProcessingResultCardContent;

// The card in which a tool screen shows what a run produced: the outputs previewed (one in
// full, several as a numbered grid), a switch between result and original for a single
// output with an input, Quick Look, and the actions save, share, retry, export as images and
// reveal, and a notice said beside them. A new list of outputs builds the card's content afresh:
// the switch returns to the result, the message after a save and the notice go and any open
// sheet closes.
class ProcessingResultCard final : public QWidget
{
    Q_OBJECT

public:
    // `title` is a localization key or a ready text. Without `onRetry` there is no retry
    // button; without `onExportImages` no export-as-images button.
    ProcessingResultCard(const QStringList &paths, const QString &title,
        const std::optional<QString> &inputPath = std::nullopt, std::function<void()> onRetry = {},
        std::function<void()> onExportImages = {}, QWidget *parent = nullptr);

    const QStringList &paths() const { return m_input.paths; }
    // A list that differs from the current one, element by element, rebuilds the content,
    // without a notice: a host gives a new run's notice after its outputs.
    void setPaths(const QStringList &paths);
    // Says `notice` beside the outputs (such as a history that could not record them), or nothing.
    void setNotice(const std::optional<ProcessingError> &notice);
    const std::optional<ProcessingError> &notice() const { return m_input.notice; }
    // Changes the heading and keeps the state.
    void setTitle(const QString &title);
    // False for outputs outside the Processed Files folder: no hint says they are kept there.
    void setKeptInApp(bool keptInApp);

    ProcessingResultCardContent *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    // After a run started from the keyboard on its button, which lost the focus when it was
    // disabled: the focus goes to the card's first named control, or to the card.
    void takeFocusAfterKeyboardRun();

    ProcessingResultCardInput m_input;
    ProcessingResultCardContent *m_content = nullptr;
};
