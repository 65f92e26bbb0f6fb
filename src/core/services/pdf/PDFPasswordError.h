#pragma once

#include <QString>

#include <exception>

// A password problem of the PDF password tool, kept apart from damaged files
// and failed writes (ProcessingError) so the screen can say which it was.
class PDFPasswordError final : public std::exception
{
public:
    enum class Kind {
        // Nothing is left of the password once white space is trimmed.
        emptyPassword,
        // The password opens neither as the user nor as the owner password.
        incorrectPassword,
        // The document has no encryption to remove.
        notProtected,
    };

    explicit PDFPasswordError(Kind kind)
        : m_kind(kind)
    { }

    Kind kind() const { return m_kind; }
    QString localizationKey() const;
    // The text shown to the user, in the current application language.
    QString errorDescription() const;
    const char *what() const noexcept override;

    bool operator==(const PDFPasswordError &) const = default;

private:
    Kind m_kind;
};
