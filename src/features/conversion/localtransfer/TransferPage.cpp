/*
 * Builds the whole browser page as one UTF-8 document: a drop zone for uploads, a list of shared
 * files with download links, and the stylesheet and script inline. Text reaches the page by three
 * routes that must not be mixed up: HTML escaping for markup, string literals for the script, and
 * percent-encoding for names in links. In the browser the script sends the picked files one at a
 * time to /upload with the session code. It reloads the page after a batch without failures, which
 * fetches a fresh list.
 */
#include "features/conversion/localtransfer/TransferPage.h"

#include "core/localization/AppLocalization.h"
#include "features/conversion/localtransfer/TransferHttp.h"
#include "platform/format/ByteCountFormatter.h"

namespace TransferPage {

namespace {

// The result is escaped for element content and quoted attributes. Texts for the script go through
// jsonString instead, because a browser does not decode HTML entities inside a script element.
QString text(const char *key)
{
    return TransferHttp::htmlEscape(AppLocalization::string(QString::fromLatin1(key)));
}

// The script sets the classes dragover, done and failed and builds its rows from the upload-
// classes, so a renamed class has to change in both places. The upload list is hidden by :empty,
// which holds only while the element contains no white space. The text is converted with
// fromLatin1, so it has to stay ASCII.
const char *const styleSheet = R"CSS(
:root { --bg: #f5f5f7; --card: rgba(255, 255, 255, 0.9); --accent: #0071e3; --text: #1d1d1f;
  --secondary: #86868b; --border: #e5e5ea; }
* { box-sizing: border-box; }
body { margin: 0; padding: 30px 16px; background: var(--bg); color: var(--text);
  font-family: -apple-system, BlinkMacSystemFont, "SF Pro Text", "Segoe UI", Roboto, sans-serif;
  display: flex; justify-content: center; }
.container { width: 100%; max-width: 620px; }
.header { text-align: center; margin-bottom: 20px; }
.header h1 { font-size: 24px; font-weight: 700; margin: 0 0 6px; }
.header p { font-size: 14px; color: var(--secondary); margin: 0; }
.card { background: var(--card); border: 1px solid var(--border); border-radius: 20px; padding: 24px;
  margin-bottom: 20px; box-shadow: 0 4px 16px rgba(0, 0, 0, 0.05); }
.card h2 { font-size: 17px; margin: 0 0 16px; }
.drop-zone { border: 2px dashed var(--accent); border-radius: 16px; background: #f0f7ff; padding: 28px 16px;
  text-align: center; cursor: pointer; display: flex; flex-direction: column; align-items: center; }
.drop-zone.dragover { background: #e1f0ff; border-color: #005bb5; }
.drop-zone svg { width: 44px; height: 44px; fill: var(--accent); }
.drop-zone p { font-size: 15px; font-weight: 600; margin: 10px 0 4px; }
.drop-zone span { font-size: 13px; color: var(--secondary); }
#fileInput { display: none; }
.upload-list { list-style: none; margin: 12px 0 0; padding: 0; }
.upload-list:empty { display: none; }
.upload-item { padding: 10px 0; border-bottom: 1px solid var(--border); }
.upload-item:last-child { border-bottom: none; }
.upload-row { display: flex; justify-content: space-between; gap: 12px; font-size: 13px; }
.upload-name { font-weight: 600; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: 0; }
.upload-state { flex-shrink: 0; color: var(--secondary); }
.upload-item.done .upload-state { color: #248a3d; }
.upload-item.failed .upload-row { flex-direction: column; gap: 2px; }
.upload-item.failed .upload-state { color: #d70015; }
.progress-bar { height: 6px; background: var(--border); border-radius: 3px; margin-top: 6px; overflow: hidden; }
.progress-inner { height: 100%; width: 0%; background: var(--accent); transition: width 0.1s; }
.upload-item.done .progress-inner { background: #34c759; }
.upload-item.failed .progress-inner { background: #ff3b30; }
.file-list { list-style: none; margin: 0; padding: 0; }
.file-item { display: flex; align-items: center; justify-content: space-between; gap: 12px; padding: 12px 0;
  border-bottom: 1px solid var(--border); }
.file-item:last-child { border-bottom: none; }
.file-meta { display: flex; flex-direction: column; min-width: 0; }
.file-name { font-size: 14px; font-weight: 600; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.file-size { font-size: 12px; color: var(--secondary); }
.btn-download { flex-shrink: 0; background: var(--accent); color: #fff; font-size: 13px; font-weight: 600;
  padding: 7px 16px; border-radius: 999px; text-decoration: none; }
.empty-tip { text-align: center; font-size: 14px; color: var(--secondary); padding: 12px 0; }
.alert-toast { display: none; position: fixed; top: 20px; left: 50%; transform: translateX(-50%);
  background: #34c759; color: #fff; font-size: 14px; font-weight: 600; padding: 10px 22px; border-radius: 999px;
  box-shadow: 0 6px 18px rgba(52, 199, 89, 0.35); z-index: 10; }
)CSS";

// Placed inline so that the `.drop-zone svg` rule can set its size and fill; a picture loaded
// through an image element would not take the fill from this stylesheet.
const char *const uploadIcon
    = R"SVG(<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M19.35 10.04A7.49 7.49 0 0 0 12 4C9.11 4 6.6 5.64 5.35 8.04A5.994 5.994 0 0 0 0 14c0 3.31 2.69 6 6 6h13c2.76 0 5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96zM14 13v4h-4v-4H7l5-5 5 5h-3z"/></svg>)SVG";

} // namespace

// Makes a double-quoted literal, quotes included, that JSON and JavaScript read back as `text`. It
// works on UTF-16 units, so a character outside the basic plane passes through as its two
// surrogates.
QString jsonString(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal.append(QLatin1Char('"'));
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            literal.append(QLatin1String("\\\""));
            break;
        case '\\':
            literal.append(QLatin1String("\\\\"));
            break;
        // A closing script tag inside a text would end the script element, since the HTML parser
        // looks for it even within string literals. The backslash before the slash breaks the tag
        // up, and JavaScript still reads a plain slash.
        case '/':
            literal.append(QLatin1String("\\/"));
            break;
        case '\b':
            literal.append(QLatin1String("\\b"));
            break;
        case '\f':
            literal.append(QLatin1String("\\f"));
            break;
        case '\n':
            literal.append(QLatin1String("\\n"));
            break;
        case '\r':
            literal.append(QLatin1String("\\r"));
            break;
        case '\t':
            literal.append(QLatin1String("\\t"));
            break;
        default:
            // JSON does not allow raw control characters in a string, and older JavaScript treats
            // U+2028 and U+2029 as line ends, which would cut the literal short. The code is
            // padded to four hex digits, so 0x0B is written as 000b after the "u".
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                literal.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                literal.append(c);
        }
    }
    literal.append(QLatin1Char('"'));
    return literal;
}

// The second argument makes Qt encode '-', '.', '_' and '~' too, which it would otherwise leave
// alone, so only ASCII letters, digits and escapes remain: "a&b.txt" becomes "a%26b%2Etxt". The
// name therefore cannot end its query item early, and it needs no HTML escaping in the link.
QString percentEncodedName(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("-._~")));
}

// In the embedded script, `uploading` keeps a single chain running: handleFiles starts it when
// idle, and settle moves on to the next entry after each outcome, so files added meanwhile join
// the same chain. Once the queue is empty, the first failure is shown in an alert and the rows
// stay on the page. Without failures a toast shows for 1.2 seconds, then the page reloads unless
// another upload has begun. Status 507 has its own message; other statuses outside 200 to 299
// share one.
QByteArray document(const QList<TransferShareBox::Entry> &files, const QString &sessionCode)
{
    const QLocale locale = AppLocalization::selectedLocale();
    const QString download = text("transfer.browser-download");
    QString items;
    items.reserve(files.size() * 320);
    for (const TransferShareBox::Entry &file : files) {
        // The five values have to go in with a single arg() call: encoded names contain sequences
        // such as "%2E", and in chained calls a later one would take the "%2" for its placeholder.
        // `sessionCode` is inserted as it is, here and in a string of the script, so it may hold
        // only characters without special meaning in either.
        items += QStringLiteral("<li class=\"file-item\"><div class=\"file-meta\"><span class=\"file-name\">%1</span>"
                                "<span class=\"file-size\">%2</span></div>"
                                "<a download class=\"btn-download\" href=\"/download?name=%3&amp;session=%4\">%5</a>"
                                "</li>\n")
                     .arg(TransferHttp::htmlEscape(file.name), ByteCountFormatter::string(file.size, locale),
                         percentEncodedName(file.name), sessionCode, download);
    }
    // Each file has added a row, so an empty string here means that there are no files.
    if (items.isEmpty())
        items = QStringLiteral("<li class='empty-tip'>") + text("transfer.empty") + QStringLiteral("</li>\n");

    // Every picked or dropped file gets a row and a request of its own, one after another.
    const QString script
        = QStringLiteral(R"JS(
const dropZone = document.getElementById('dropZone');
const uploadList = document.getElementById('uploadList');
const texts = {waiting: %5, done: %6};
let percent;
try {
  percent = new Intl.NumberFormat(document.documentElement.lang, {style: 'percent'});
} catch (error) {
  percent = new Intl.NumberFormat(undefined, {style: 'percent'});
}
const queue = [];
let uploading = false;
let failures = [];
['dragenter', 'dragover'].forEach(function (name) {
  dropZone.addEventListener(name, function (event) { event.preventDefault(); dropZone.classList.add('dragover'); });
});
['dragleave', 'drop'].forEach(function (name) {
  dropZone.addEventListener(name, function (event) { event.preventDefault(); dropZone.classList.remove('dragover'); });
});
dropZone.addEventListener('drop', function (event) {
  if (event.dataTransfer && event.dataTransfer.files && event.dataTransfer.files.length) {
    handleFiles(event.dataTransfer.files);
  }
});
function handleFiles(files) {
  if (!files || files.length === 0) { return; }
  Array.from(files).forEach(function (file) {
    const item = document.createElement('li');
    item.className = 'upload-item';
    item.innerHTML = '<div class="upload-row"><span class="upload-name"></span><span class="upload-state"></span>'
      + '</div><div class="progress-bar"><div class="progress-inner"></div></div>';
    item.querySelector('.upload-name').textContent = file.name;
    item.querySelector('.upload-state').textContent = texts.waiting;
    uploadList.appendChild(item);
    queue.push({file: file, item: item});
  });
  if (!uploading) { uploadNext(); }
}
function settle(entry, failure) {
  entry.item.classList.add(failure ? 'failed' : 'done');
  entry.item.querySelector('.upload-state').textContent = failure || texts.done;
  if (failure) { failures.push(failure); } else { entry.item.querySelector('.progress-inner').style.width = '100%'; }
  uploadNext();
}
function uploadNext() {
  const entry = queue.shift();
  if (!entry) {
    uploading = false;
    if (failures.length) { const first = failures[0]; failures = []; alert(first); return; }
    const toast = document.getElementById('toast');
    toast.style.display = 'block';
    setTimeout(function () {
      toast.style.display = 'none';
      if (!uploading) { location.reload(); }
    }, 1200);
    return;
  }
  uploading = true;
  const state = entry.item.querySelector('.upload-state');
  const inner = entry.item.querySelector('.progress-inner');
  state.textContent = percent.format(0);
  const form = new FormData();
  form.append('file', entry.file);
  const request = new XMLHttpRequest();
  request.upload.addEventListener('progress', function (event) {
    if (!event.lengthComputable) { return; }
    const done = event.loaded / event.total;
    inner.style.width = (done * 100) + '%';
    state.textContent = percent.format(Math.floor(done * 100) / 100);
  });
  request.addEventListener('load', function () {
    if (request.status < 200 || request.status >= 300) {
      settle(entry, request.status === 507 ? %4 : %1);
    } else {
      settle(entry, null);
    }
  });
  request.addEventListener('error', function () { settle(entry, %2); });
  request.open('POST', '/upload?session=%3', true);
  request.send(form);
}
)JS")
              .arg(jsonString(AppLocalization::string(QStringLiteral("transfer.upload-failed"))),
                  jsonString(AppLocalization::string(QStringLiteral("transfer.network-failed"))), sessionCode,
                  jsonString(AppLocalization::string(QStringLiteral("transfer.not-enough-space"))),
                  jsonString(AppLocalization::string(QStringLiteral("transfer.browser-waiting"))),
                  jsonString(AppLocalization::string(QStringLiteral("transfer.upload-success"))));

    const QString title = text("transfer.title");
    QString page;
    // Joined with '+' rather than arg(), so '%' signs in the stylesheet and the translations stay
    // as they are. The script comes last in the body because it looks up its elements by id as
    // soon as it runs. The file input is cleared after handleFiles has queued the files; otherwise
    // picking the same file again would raise no change event.
    page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"") + AppLocalization::currentLanguageCode()
        + QStringLiteral("\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                         "<link rel=\"icon\" href=\"data:,\">\n<title>")
        + title + QStringLiteral("</title>\n<style>") + QString::fromLatin1(styleSheet)
        + QStringLiteral("</style>\n</head>\n<body>\n<div id=\"toast\" class=\"alert-toast\">")
        + text("transfer.upload-success")
        + QStringLiteral("</div>\n<div class=\"container\">\n<div class=\"header\"><h1>") + title
        + QStringLiteral("</h1><p>") + text("transfer.subtitle")
        + QStringLiteral("</p></div>\n<div class=\"card\"><h2>") + text("transfer.browser-upload")
        + QStringLiteral("</h2>\n<div id=\"dropZone\" class=\"drop-zone\" "
                         "onclick=\"document.getElementById('fileInput').click()\">")
        + QString::fromLatin1(uploadIcon) + QStringLiteral("<p>") + text("transfer.browser-drop")
        + QStringLiteral("</p><span>") + text("transfer.browser-limit")
        + QStringLiteral("</span></div>\n<input type=\"file\" id=\"fileInput\" multiple "
                         "onchange=\"handleFiles(this.files); this.value = ''\">\n"
                         "<ul id=\"uploadList\" class=\"upload-list\" aria-live=\"polite\"></ul>\n</div>\n"
                         "<div class=\"card\"><h2>")
        + download + QStringLiteral("</h2>\n<ul class=\"file-list\">\n") + items
        + QStringLiteral("</ul>\n</div>\n</div>\n<script>") + script + QStringLiteral("</script>\n</body>\n</html>\n");
    // The encoding has to match the charset named in the page's head and in the Content-Type of
    // htmlResponse.
    return page.toUtf8();
}

} // namespace TransferPage
