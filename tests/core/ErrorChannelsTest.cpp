// A screen's failures reach it one way: its state holds the error (an ErrorChannel or an optional
// ProcessingError with its change signal), never a signal that carries one, and an error that
// tells another error's words keeps that error, never a copy of its text of the moment.
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/SourceTree.h"

namespace {

// The signals of a header's `signals:` sections that carry a ProcessingError.
QStringList errorSignals(const QString &text)
{
    static const QRegularExpression section(
        QStringLiteral("\\b(?:Q_SIGNALS|signals)\\s*:(.*?)(?=\\b(?:public|private|protected)\\b|\\n\\};)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression carrying(
        QStringLiteral("^\\s*void\\s+\\w+\\s*\\([^)]*\\bProcessingError\\b"), QRegularExpression::MultilineOption);
    QStringList found;
    for (auto sections = section.globalMatch(text); sections.hasNext();) {
        const QString body = sections.next().captured(1);
        for (auto signal = carrying.globalMatch(body); signal.hasNext();)
            found << signal.next().captured(0).trimmed();
    }
    return found;
}

// The arguments of each `ProcessingError::invalidOperation(...)` in `text` that put in another
// error's text, a library's words or texts joined.
QStringList rewraps(const QString &text)
{
    static const QRegularExpression call(QStringLiteral("ProcessingError::invalidOperation\\s*\\("));
    static const QRegularExpression otherWords(QStringLiteral(
        "\\b(?:errorDescription|localizedDescription|descriptionWithDetail|description|what)\\s*\\(\\s*\\)"
        "|\\.join\\s*\\("));
    QStringList found;
    for (auto calls = call.globalMatch(text); calls.hasNext();) {
        const auto match = calls.next();
        qsizetype end = match.capturedEnd();
        for (int depth = 1; depth > 0 && end < text.size(); ++end)
            depth += text[end] == u'(' ? 1 : text[end] == u')' ? -1 : 0;
        const QString argument = text.mid(match.capturedEnd(), end - 1 - match.capturedEnd());
        if (argument.contains(otherWords))
            found << argument.simplified();
    }
    return found;
}

} // namespace

TEST(ErrorChannels, ASignalCarryingAnErrorAndARewrapAreFound)
{
    struct Case
    {
        const char *text;
        int carrying;
        int rewraps;
    };
    const Case cases[] = {
        {"signals:\n    void failed(const ProcessingError &error);\n};\n", 1, 0},
        {"Q_SIGNALS:\n    void changed();\n    void done(int n, const ProcessingError &e);\nprivate:\n", 1, 0},
        {"signals:\n    void changed();\nprivate:\n    void failed(const ProcessingError &error);\n", 0, 0},
        {"public:\n    const std::optional<ProcessingError> &error() const;\nsignals:\n    void errorChanged();\n};\n",
            0, 0},
        {"m_error = ProcessingError::invalidOperation(AppLocalization::format(k, {e.errorDescription()}));", 0, 1},
        {"throw ProcessingError::invalidOperation(\n    failure.errorDescription());", 0, 1},
        {"throw ProcessingError::invalidOperation(error.localizedDescription());", 0, 1},
        {"return ProcessingError::invalidOperation(QString::fromUtf8(caught.what()));", 0, 1},
        {"throw ProcessingError::invalidOperation(refusals.join(QLatin1Char('\\n')));", 0, 1},
        {"m_errors.raise(ProcessingError::joined(notes));", 0, 0},
        {"m_error = ProcessingError::around(QStringLiteral(\"x.failed\"), error);", 0, 0},
        {"throw ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral(\"x\")));", 0, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(errorSignals(text).size(), c.carrying) << c.text;
        EXPECT_EQ(rewraps(text).size(), c.rewraps) << c.text;
    }
}

TEST(ErrorChannels, NoStateSignalsItsErrorOrCopiesAnotherErrorsText)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR")) << "ORVANTA_SOURCE_DIR names the checkout";
    const auto files = SourceTree::files();
    QStringList found;
    for (const auto &[path, text] : files) {
        if (path.endsWith(QLatin1String(".h"))) {
            for (const QString &signal : errorSignals(text))
                found << path + QStringLiteral(": signal ") + signal;
        }
        for (const QString &argument : rewraps(text))
            found << path + QStringLiteral(": rewrap of ") + argument;
    }
    EXPECT_GT(files.size(), 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
