#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// One wait of a tool screen: what the wait card shows and what its cancel button does.
struct ToolWaitRequest
{
    // The cancel title that marks a photo-library scan the user can pause.
    static QString pauseTitle();

    // The work scans the photo library.
    bool isAlbum = false;
    // The finished fraction, meant to lie in 0...1; nothing when the amount is unknown.
    std::optional<double> progress;
    // A short ready text (counts and the like), shown as given; an empty text shows nothing.
    std::optional<QString> detail;
    // Localization key of the cancel button's title.
    std::optional<QString> cancelTitle;
    // Run once per press of the cancel button, on the GUI thread.
    std::function<void()> cancel;

    // `value` clamped to 0...1; anything that is not a number counts as 0.
    static double clampedProgress(double value);
    // The clamped progress; nothing when the progress is unknown.
    std::optional<double> displayedProgress() const;
    // "46%" and the like: the clamped progress as a whole percentage in `locale`'s number style,
    // halves rounded to even.
    static QString percentText(double progress, const QLocale &locale);

    bool showsDetail() const { return detail && !detail->isEmpty(); }
    bool showsCancelButton() const { return cancel && cancelTitle; }
    bool canPause() const { return cancelTitle && *cancelTitle == pauseTitle(); }

    QString symbolName() const;
    QString cancelSymbolName() const;
    // The three guidance lines, in the application's language.
    static QString durationText(bool isAlbum);
    static QString desktopText();
    static QString interactionText(bool canPause);
};
