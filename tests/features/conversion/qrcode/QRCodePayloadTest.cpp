// The QR generator's payload builders and the classification of decoded texts.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/qrcode/QRCodeParsedContent.h"
#include "features/conversion/qrcode/QRCodePayload.h"
#include "support/TestTexts.h"

namespace {

using Kind = ProcessingError::Kind;

// A case sets either the payload or the error and leaves the other empty. The name only labels a
// failure.
struct BuilderCase
{
    const char *name;
    std::function<QString()> build;
    // The payload, or the error thrown.
    std::optional<QString> payload;
    std::optional<Kind> error;
};

} // namespace

TEST(QRCodePayload, BuildersReturnPayloadsOrThrowTheirCase)
{
    using namespace QRCodePayload;
    // Blank input is reported in two ways: url and text call it no input, while phone, email and
    // wifi call it invalid content. For Wi-Fi the name is trimmed but the password is not, so two
    // spaces are a real password and give WPA; only an empty one gives nopass. A backslash goes
    // before each semicolon, comma, colon and backslash, so a;b becomes a\;b.
    const std::vector<BuilderCase> cases = {
        {"bare host gains https", [] { return url(s(" example.cn/a?b=1 ")); }, s("https://example.cn/a?b=1"), {}},
        {"capital scheme kept", [] { return url(s("HTTPS://X.cn")); }, s("HTTPS://X.cn"), {}},
        {"http kept", [] { return url(s("http://a.b")); }, s("http://a.b"), {}},
        {"scheme without host", [] { return url(s("https://")); }, {}, Kind::invalidQRCodeContent},
        {"strictly unparsable", [] { return url(s("exa mple.com")); }, {}, Kind::invalidQRCodeContent},
        {"blank url", [] { return url(s(" \n\t")); }, {}, Kind::noInput},
        {"text trimmed", [] { return text(s(" \n hello \n")); }, s("hello"), {}},
        {"blank text", [] { return text(s("\u3000 ")); }, {}, Kind::noInput},
        {"two digits", [] { return phone(s("12")); }, {}, Kind::invalidQRCodeContent},
        {"letter", [] { return phone(s("123a")); }, {}, Kind::invalidQRCodeContent},
        {"full-width digits", [] { return phone(s("１２３４")); }, {}, Kind::invalidQRCodeContent},
        {"parentheses kept", [] { return phone(s(" (010) 123 ")); }, s("tel:(010) 123"), {}},
        {"international", [] { return phone(s("+86 138-0000-0000")); }, s("tel:+86 138-0000-0000"), {}},
        {"blank phone", [] { return phone(s("  ")); }, {}, Kind::invalidQRCodeContent},
        {"mail", [] { return email(s(" me@mail.example.com ")); }, s("mailto:me@mail.example.com"), {}},
        {"double dot passes", [] { return email(s("a@b..c")); }, s("mailto:a@b..c"), {}},
        {"no dot", [] { return email(s("a@localhost")); }, {}, Kind::invalidQRCodeContent},
        {"leading dot", [] { return email(s("a@.b.c")); }, {}, Kind::invalidQRCodeContent},
        {"trailing dot", [] { return email(s("a@b.c.")); }, {}, Kind::invalidQRCodeContent},
        {"two at signs", [] { return email(s("a@b@c.d")); }, {}, Kind::invalidQRCodeContent},
        {"empty local part", [] { return email(s("@b.c")); }, {}, Kind::invalidQRCodeContent},
        {"blank mail", [] { return email(s(" ")); }, {}, Kind::invalidQRCodeContent},
        {"open network", [] { return wifi(s(" Home "), s("")); }, s("WIFI:T:nopass;S:Home;P:;;"), {}},
        {"escaped password", [] { return wifi(s("N"), s("a;b,c:d\\e")); }, s("WIFI:T:WPA;S:N;P:a\\;b\\,c\\:d\\\\e;;"),
            {}},
        {"blank password kept", [] { return wifi(s("N"), s("  ")); }, s("WIFI:T:WPA;S:N;P:  ;;"), {}},
        {"blank name", [] { return wifi(s(" \n"), s("x")); }, {}, Kind::invalidQRCodeContent},
    };
    for (const BuilderCase &test : cases) {
        try {
            const QString payload = test.build();
            // An empty optional equals no payload, so a builder that returns where an error was
            // expected fails here without a separate check.
            EXPECT_EQ(test.payload, payload) << test.name;
        } catch (const ProcessingError &error) {
            // The same holds the other way round: a case that expects a payload has no error set,
            // so an exception fails the comparison.
            EXPECT_EQ(test.error, error.kind()) << test.name;
        }
    }
}

TEST(QRCodeParsedContent, ClassifiesByCaseSensitivePrefixThenLink)
{
    using P = QRCodeParsedContent;
    // Blanks around the text are removed before the prefix is looked at, and a prefix in the wrong
    // case leaves plain text. Among the addresses here only https makes a link; ftp and a bare
    // host do not. In Wi-Fi texts the last S wins, a missing T means WPA, and H, X and empty
    // fields are passed over. In ab\\;; the first backslash escapes the second, so the semicolon
    // still ends the field and the password is ab\.
    const std::vector<std::pair<QString, P>> cases = {
        {s("  tel:123 "), P::phoneNumber(s("123"))},
        {s("mailto:"), P::emailAddress(QString())},
        {s("mailto:a@b.c?subject=x"), P::emailAddress(s("a@b.c?subject=x"))},
        {s("TEL:123"), P::plainText(s("TEL:123"))},
        {s("wifi:S:x;;"), P::plainText(s("wifi:S:x;;"))},
        {s("https://example.com/p"), P::link(QUrl(s("https://example.com/p")))},
        {s("ftp://example.com/f"), P::plainText(s("ftp://example.com/f"))},
        {s("example.com"), P::plainText(s("example.com"))},
        {s("WIFI:S:Cafe;T:WEP;P:pa ss;;"), P::wifiNetwork(s("Cafe"), s("pa ss"), s("WEP"))},
        {s("WIFI:S:Cafe;P:x;;"), P::wifiNetwork(s("Cafe"), s("x"), s("WPA"))},
        {s("WIFI:S:a;S:b;;"), P::wifiNetwork(s("b"), QString(), s("WPA"))},
        {s("WIFI:S:a\\;b;;"), P::wifiNetwork(s("a;b"), QString(), s("WPA"))},
        {s("WIFI:S:x;P:ab\\\\;;"), P::wifiNetwork(s("x"), s("ab\\"), s("WPA"))},
        {s("WIFI:H:true;;S:n;X:y;;"), P::wifiNetwork(s("n"), QString(), s("WPA"))},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(P::parse(text), expected) << text.toStdString();
}

TEST(QRCodeParsedContent, WifiPayloadsReadBackTheirNetwork)
{
    const std::vector<std::pair<QString, QString>> networks = {
        {s("Home"), QString()},
        {s(" Café;Net, 1: "), s("p;a,s:s\\w")},
        {s("back\\"), s("  spaced  ")},
        {s("家里的网络"), s("密码:1;2\\")},
        {s("\\:,;"), s(":\\")},
    };
    for (const auto &[name, password] : networks) {
        // The builder's output goes straight into the parser, so a change to the escaping on one
        // side alone shows up here.
        const auto parsed = QRCodeParsedContent::parse(QRCodePayload::wifi(name, password));
        // The name comes back trimmed and the password exactly as given, so "  spaced  " keeps its
        // blanks. An empty password comes back with the type nopass.
        EXPECT_EQ(parsed,
            QRCodeParsedContent::wifiNetwork(name.trimmed(), password, password.isEmpty() ? s("nopass") : s("WPA")))
            << name.toStdString() << " / " << password.toStdString();
    }
}
