#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/textencoding/TextEncodingConverterState.h"
#include "shared/components/ToolScreenError.h"

class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the "text-encoding" tool: shows how the start of a text file reads in several
// encodings, lets the user choose the one it was written in, previews it and writes a copy in
// UTF-8, GB 18030 or Big5. What it knows and does is in TextEncodingConverterState; this builds
// the widgets from it.
class TextEncodingConverterView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = TextEncodingConverterState::toolID;

    explicit TextEncodingConverterView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~TextEncodingConverterView() override;

    TextEncodingConverterState &state() { return *m_state; }
    // What the file importer does when it fails: a cancel clears the error, anything else shows it.
    void importerFailed(bool cancelled);
    // The error on screen; closing its alert forgets it.
    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    QSize sizeHint() const override { return {900, 1000}; }

private:
    void showFileDialog();
    void rebuild();
    QWidget *buildFileCard();
    QWidget *buildComparisonSection();
    QWidget *buildControls();
    QWidget *buildPreviewCard();
    void refreshResult();
    void refreshWaiting();

    TextEncodingConverterState *m_state = nullptr;
    ToolScreenError m_error {this, QStringLiteral("text-encoding-error"), m_state->errors()};

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    PrimaryToolActionButton *m_chooseButton = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QVBoxLayout *m_resultHost = nullptr;
};
