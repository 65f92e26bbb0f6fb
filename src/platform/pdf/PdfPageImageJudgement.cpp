#include "platform/pdf/PdfPageImageJudgement.h"

#include <QByteArray>
#include <QSize>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include "platform/pdf/JpegSegments.h"
#include "platform/pdf/PdfLimits.h"

namespace {

// How a stream's filters hold a JPEG: not at all, as their only filter, inflated first, or
// behind other filters.
enum class JpegFilter { none, alone, inflated, chained };

JpegFilter jpegFilterOf(QPDFObjectHandle filter)
{
    const auto isJpeg
        = [](QPDFObjectHandle item) { return item.isNameAndEquals("/DCTDecode") || item.isNameAndEquals("/DCT"); };
    if (!filter.isArray())
        return isJpeg(filter) ? JpegFilter::alone : JpegFilter::none;
    const int count = filter.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        if (!isJpeg(filter.getArrayItem(i)))
            continue;
        if (count == 1)
            return JpegFilter::alone;
        QPDFObjectHandle first = filter.getArrayItem(0);
        if (count == 2 && i == 1 && (first.isNameAndEquals("/FlateDecode") || first.isNameAndEquals("/Fl")))
            return JpegFilter::inflated;
        return JpegFilter::chained;
    }
    return JpegFilter::none;
}

// Thrown by a pipeline that has read what it needs: qpdf stops piping the stream.
struct EnoughRead final : std::runtime_error
{
    EnoughRead()
        : std::runtime_error("enough read")
    { }
};

// Keeps a stream's bytes only until the JPEG frame header among them has been read.
class JpegFrameReader final : public Pipeline
{
public:
    JpegFrameReader()
        : Pipeline("jpeg frame", nullptr)
    { }

    void write(unsigned char const *data, size_t length) override
    {
        if (m_frame.complete || m_overlong)
            return;
        m_bytes.append(reinterpret_cast<const char *>(data), qsizetype(length));
        m_frame = JpegSegments::frameOf(m_bytes);
        m_overlong = !m_frame.complete && m_bytes.size() > PdfLimits::maximumJudgedJpegHeadBytes;
        if (m_frame.complete || m_overlong) {
            m_bytes = QByteArray();
            throw EnoughRead();
        }
    }

    void finish() override { }

    std::optional<QSize> frame() const { return m_frame.size; }
    // Whether the header ran past what is read of it.
    bool overlong() const { return m_overlong; }

private:
    QByteArray m_bytes;
    JpegSegments::Frame m_frame;
    bool m_overlong = false;
};

// Gathers decoded content bytes while `left` of them remain.
class ContentCollector final : public Pipeline
{
public:
    explicit ContentCollector(qint64 &left)
        : Pipeline("judged content", nullptr)
        , m_left(left)
    { }

    void write(unsigned char const *data, size_t length) override
    {
        if (m_overflow)
            return;
        if (qint64(length) > m_left) {
            m_overflow = true;
            throw EnoughRead();
        }
        m_left -= qint64(length);
        m_bytes.append(reinterpret_cast<const char *>(data), length);
    }

    void finish() override { }

    std::string &bytes() { return m_bytes; }
    bool overflow() const { return m_overflow; }

private:
    qint64 &m_left;
    std::string m_bytes;
    bool m_overflow = false;
};

// What a picture of `width` x `height` decodes to, its JPEG frame header saying `frame`.
double decodedPixels(long long width, long long height, std::optional<QSize> frame)
{
    if (frame) {
        width = std::max<long long>(width, frame->width());
        height = std::max<long long>(height, frame->height());
    }
    return width > 0 && height > 0 ? double(width) * double(height) : 0;
}

long long integerOf(const std::string &text)
{
    bool ok = false;
    const long long value = QByteArray::fromStdString(text).toLongLong(&ok);
    return ok ? value : 0;
}

// Judges what one page makes a renderer decode: the images of its resources and of the forms,
// tiling patterns, Type 3 glyphs, soft-mask groups and annotation appearances they lead to, and the
// inline images of their content. Each object is looked at once, at the shallowest depth at which
// it is met; a bound that runs out (depth, objects, content bytes) judges the page too large. The
// page's total counts only what its content draws by name, so resources shared by many pages
// weigh on none of them.
class PageImageJudgement
{
public:
    bool tooLarge() const { return m_tooLarge; }

    void judge(QPDFPageObjectHelper page)
    {
        QPDFObjectHandle object = page.getObjectHandle();
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        m_seen.insert(object.getObjGen());
        m_drawnContents.insert(object.getObjGen());
        m_queue.push_back({object, resources, true, 0});
        readAppearances(object.getKey("/Annots"), resources);
        while (!m_queue.empty() && !m_tooLarge) {
            const Drawing drawing = m_queue.front();
            m_queue.pop_front();
            if (drawing.ownResources)
                readResources(drawing.resources, drawing.depth);
            if (!m_tooLarge)
                readContent(drawing);
        }
    }

private:
    struct Drawing
    {
        // A content stream, or the page with its /Contents.
        QPDFObjectHandle content;
        QPDFObjectHandle resources;
        // False for resources taken over from where the content is drawn, or read before.
        bool ownResources;
        int depth;
    };

    // Whether `object` is met here for the first time; counts it against the budget.
    bool firstVisit(QPDFObjectHandle object)
    {
        if (!object.isIndirect())
            return true;
        if (!m_seen.insert(object.getObjGen()).second)
            return false;
        if (--m_left < 0)
            m_tooLarge = true;
        return !m_tooLarge;
    }

    // Queues the content stream `content`, drawn at `depth` over `resources` unless it has its own.
    void follow(QPDFObjectHandle content, QPDFObjectHandle resources, int depth, bool ownResources = true)
    {
        if (depth > PdfLimits::maximumJudgedFormDepth) {
            m_tooLarge = true;
            return;
        }
        m_queue.push_back({content, resources, ownResources, depth});
    }

    static QPDFObjectHandle resourcesOf(QPDFObjectHandle content, QPDFObjectHandle drawnOver)
    {
        QPDFObjectHandle own = content.getDict().getKey("/Resources");
        return own.isDictionary() ? own : drawnOver;
    }

    void followStream(QPDFObjectHandle content, QPDFObjectHandle drawnOver, int depth)
    {
        follow(content, resourcesOf(content, drawnOver), depth, content.getDict().getKey("/Resources").isDictionary());
    }

    void readAppearances(QPDFObjectHandle annotations, QPDFObjectHandle resources)
    {
        if (!annotations.isArray())
            return;
        const auto appear = [&](QPDFObjectHandle stream) {
            if (!stream.isStream() || !firstVisit(stream))
                return;
            m_drawnContents.insert(stream.getObjGen());
            followStream(stream, resources, 1);
        };
        const int count = annotations.getArrayNItems();
        for (int i = 0; i < count && !m_tooLarge; ++i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            if (!annotation.isDictionary() || !firstVisit(annotation))
                continue;
            QPDFObjectHandle appearances = annotation.getKey("/AP");
            if (!appearances.isDictionary() || !firstVisit(appearances))
                continue;
            for (const char *kind : {"/N", "/R", "/D"}) {
                QPDFObjectHandle appearance = appearances.getKey(kind);
                if (appearance.isStream()) {
                    appear(appearance);
                } else if (appearance.isDictionary() && firstVisit(appearance)) {
                    for (auto &[state, stream] : appearance.ditems()) {
                        if (m_tooLarge)
                            return;
                        appear(stream);
                    }
                }
            }
        }
    }

    static bool isTilingPattern(QPDFObjectHandle pattern)
    {
        if (!pattern.isStream())
            return false;
        QPDFObjectHandle type = pattern.getDict().getKey("/PatternType");
        return type.isInteger() && type.getIntValue() == 1;
    }

    static bool isType3(QPDFObjectHandle font)
    {
        return font.isDictionary() && font.getKey("/Subtype").isNameAndEquals("/Type3")
            && font.getKey("/CharProcs").isDictionary();
    }

    static QPDFObjectHandle softMaskGroupOf(QPDFObjectHandle state)
    {
        QPDFObjectHandle mask = state.isDictionary() ? state.getKey("/SMask") : QPDFObjectHandle::newNull();
        return mask.isDictionary() ? mask.getKey("/G") : QPDFObjectHandle::newNull();
    }

    void readResources(QPDFObjectHandle resources, int depth)
    {
        if (!resources.isDictionary() || !firstVisit(resources))
            return;
        // The entries of one kind of resource, each met for the first time.
        const auto entries = [&](const char *kind, const auto &read) {
            QPDFObjectHandle dictionary = resources.getKey(kind);
            if (!dictionary.isDictionary() || !firstVisit(dictionary))
                return;
            for (auto &[name, value] : dictionary.ditems()) {
                if (m_tooLarge)
                    return;
                if (firstVisit(value))
                    read(value);
            }
        };
        entries("/XObject", [&](QPDFObjectHandle xobject) {
            if (!xobject.isStream())
                return;
            QPDFObjectHandle subtype = xobject.getDict().getKey("/Subtype");
            if (subtype.isNameAndEquals("/Image")) {
                for (QPDFObjectHandle picture : picturesOf(xobject))
                    imagePixels(picture);
            } else if (subtype.isNameAndEquals("/Form")) {
                followStream(xobject, resources, depth + 1);
            }
        });
        entries("/Pattern", [&](QPDFObjectHandle pattern) {
            if (isTilingPattern(pattern))
                followStream(pattern, resources, depth + 1);
        });
        entries("/Font", [&](QPDFObjectHandle font) {
            if (!isType3(font))
                return;
            QPDFObjectHandle own = font.getKey("/Resources");
            const bool owned = own.isDictionary();
            for (auto &[name, glyph] : font.getKey("/CharProcs").ditems()) {
                if (m_tooLarge)
                    return;
                if (glyph.isStream() && firstVisit(glyph))
                    follow(glyph, owned ? own : resources, depth + 1, owned);
            }
        });
        entries("/ExtGState", [&](QPDFObjectHandle state) {
            QPDFObjectHandle group = softMaskGroupOf(state);
            if (group.isStream() && firstVisit(group))
                followStream(group, resources, depth + 1);
        });
    }

    // Image `image` and the masks a renderer decodes with it.
    static std::vector<QPDFObjectHandle> picturesOf(QPDFObjectHandle image)
    {
        std::vector<QPDFObjectHandle> pictures {image};
        for (const char *key : {"/SMask", "/Mask"}) {
            QPDFObjectHandle mask = image.getDict().getKey(key);
            if (mask.isStream())
                pictures.push_back(mask);
        }
        return pictures;
    }

    // The pixels image `image` decodes to, judged against the bound of one picture once.
    double imagePixels(QPDFObjectHandle image)
    {
        const QPDFObjGen id = image.getObjGen();
        if (const auto known = m_pixels.find(id); known != m_pixels.end())
            return known->second;
        QPDFObjectHandle dict = image.getDict();
        long long width = 0;
        long long height = 0;
        dict.getKey("/Width").getValueAsInt(width);
        dict.getKey("/Height").getValueAsInt(height);
        std::optional<QSize> frame;
        const JpegFilter filter = jpegFilterOf(dict.getKey("/Filter"));
        if (filter == JpegFilter::alone || filter == JpegFilter::inflated) {
            // The frame header from the stored bytes; nothing is decoded.
            JpegFrameReader reader;
            if (filter == JpegFilter::alone) {
                image.pipeStreamData(&reader, nullptr, 0, qpdf_dl_none, true);
            } else {
                Pl_Flate inflate("jpeg inflate", &reader, Pl_Flate::a_inflate);
                image.pipeStreamData(&inflate, nullptr, 0, qpdf_dl_none, true);
            }
            frame = reader.frame();
            if (reader.overlong())
                m_tooLarge = true;
        } else if (filter == JpegFilter::chained) {
            // A frame header behind other filters is not read: its size is unknown.
            m_tooLarge = true;
        }
        const double pixels = decodedPixels(width, height, frame);
        if (pixels > double(PdfLimits::maximumDrawnImagePixels))
            m_tooLarge = true;
        m_pixels[id] = pixels;
        return pixels;
    }

    // A picture of `pixels`, counted towards the page's total when `drawn`.
    void addPicture(double pixels, bool drawn)
    {
        if (drawn)
            m_drawnPixels += pixels;
        if (pixels > double(PdfLimits::maximumDrawnImagePixels)
            || m_drawnPixels > double(PdfLimits::maximumDrawnPagePixels))
            m_tooLarge = true;
    }

    // Marks the content stream `content` as drawn over `resources`: one still queued is read as
    // drawn, one read before is read once more, its depth judged already.
    void markDrawn(QPDFObjectHandle content, QPDFObjectHandle resources, int depth)
    {
        if (!content.isStream() || !m_drawnContents.insert(content.getObjGen()).second)
            return;
        if (m_read.count(content.getObjGen()))
            m_queue.push_back({content, resources, false, depth});
    }

    void readContent(Drawing drawing)
    {
        const QPDFObjGen id = drawing.content.getObjGen();
        const bool drawn = m_drawnContents.count(id) > 0;
        const auto read = m_read.find(id);
        if (read != m_read.end() && (read->second || !drawn))
            return;
        m_read[id] = drawn;
        ContentCollector collector(m_contentLeft);
        QPDFObjectHandle contents = drawing.content.isStream() ? drawing.content : drawing.content.getKey("/Contents");
        if (contents.isStream()) {
            contents.pipeStreamData(&collector, nullptr, 0, qpdf_dl_specialized, true);
        } else if (contents.isArray()) {
            const int count = contents.getArrayNItems();
            for (int i = 0; i < count && !collector.overflow(); ++i) {
                QPDFObjectHandle part = contents.getArrayItem(i);
                if (!part.isStream())
                    continue;
                part.pipeStreamData(&collector, nullptr, 0, qpdf_dl_specialized, true);
                collector.bytes().push_back('\n');
            }
        }
        if (collector.overflow()) {
            m_tooLarge = true;
            return;
        }
        const std::set<std::string> names = readTokens(collector.bytes(), drawn);
        if (drawn)
            drawNames(names, drawing.resources, drawing.depth + 1);
    }

    // What drawing content that names `names` over `resources` draws: its images count towards
    // the page's total, and the streams they lead to are read as drawn.
    void drawNames(const std::set<std::string> &names, QPDFObjectHandle resources, int depth)
    {
        if (!resources.isDictionary())
            return;
        const auto of = [&](const char *kind) {
            QPDFObjectHandle dictionary = resources.getKey(kind);
            return dictionary.isDictionary() ? dictionary : QPDFObjectHandle::newNull();
        };
        QPDFObjectHandle xobjects = of("/XObject");
        QPDFObjectHandle patterns = of("/Pattern");
        QPDFObjectHandle fonts = of("/Font");
        QPDFObjectHandle states = of("/ExtGState");
        const auto lookUp = [](QPDFObjectHandle dictionary, const std::string &name) {
            return dictionary.isDictionary() ? dictionary.getKey(name) : QPDFObjectHandle::newNull();
        };
        for (const std::string &name : names) {
            if (m_tooLarge)
                return;
            QPDFObjectHandle xobject = lookUp(xobjects, name);
            if (xobject.isStream()) {
                QPDFObjectHandle subtype = xobject.getDict().getKey("/Subtype");
                if (subtype.isNameAndEquals("/Image")) {
                    for (QPDFObjectHandle picture : picturesOf(xobject)) {
                        if (m_drawn.insert(picture.getObjGen()).second)
                            addPicture(imagePixels(picture), true);
                    }
                } else if (subtype.isNameAndEquals("/Form")) {
                    markDrawn(xobject, resourcesOf(xobject, resources), depth);
                }
            }
            QPDFObjectHandle pattern = lookUp(patterns, name);
            if (isTilingPattern(pattern))
                markDrawn(pattern, resourcesOf(pattern, resources), depth);
            QPDFObjectHandle font = lookUp(fonts, name);
            if (isType3(font) && (!font.isIndirect() || m_drawnFonts.insert(font.getObjGen()).second)) {
                QPDFObjectHandle own = font.getKey("/Resources");
                for (auto &[glyphName, glyph] : font.getKey("/CharProcs").ditems())
                    markDrawn(glyph, own.isDictionary() ? own : resources, depth);
            }
            QPDFObjectHandle group = softMaskGroupOf(lookUp(states, name));
            if (group.isStream())
                markDrawn(group, resourcesOf(group, resources), depth);
        }
    }

    // Reads content `bytes`: judges its inline images, counting them towards the page's total
    // when `drawn`, and returns the names it uses.
    std::set<std::string> readTokens(std::string &bytes, bool drawn)
    {
        std::set<std::string> names;
        Buffer buffer(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size());
        auto input = std::make_shared<BufferInputSource>("content", &buffer);
        QPDFTokenizer tokenizer;
        tokenizer.allowEOF();
        // Between BI and ID: the inline image's head.
        bool head = false;
        int nesting = 0;
        bool keyNext = true;
        std::string key;
        long long width = 0;
        long long height = 0;
        int filters = 0;
        bool jpeg = false;
        while (!m_tooLarge) {
            const QPDFTokenizer::Token token = tokenizer.readToken(input, "content", true);
            const QPDFTokenizer::token_type_e type = token.getType();
            if (type == QPDFTokenizer::tt_eof)
                break;
            if (!head) {
                if (type == QPDFTokenizer::tt_name) {
                    names.insert(token.getValue());
                } else if (token.isWord("BI")) {
                    head = true;
                    nesting = 0;
                    keyNext = true;
                    key.clear();
                    width = height = 0;
                    filters = 0;
                    jpeg = false;
                }
                continue;
            }
            if (token.isWord("ID")) {
                char space = 0;
                input->read(&space, 1);
                tokenizer.expectInlineImage(input);
                const QPDFTokenizer::Token data = tokenizer.readToken(input, "content", true);
                std::optional<QSize> frame;
                if (jpeg && filters > 1) {
                    m_tooLarge = true;
                } else if (jpeg) {
                    const std::string &value = data.getValue();
                    frame = JpegSegments::frameOf(QByteArray::fromRawData(value.data(), qsizetype(value.size()))).size;
                }
                addPicture(decodedPixels(width, height, frame), drawn);
                head = false;
                continue;
            }
            const bool keyed = key == "/F" || key == "/Filter";
            if (type == QPDFTokenizer::tt_array_open || type == QPDFTokenizer::tt_dict_open) {
                ++nesting;
            } else if (type == QPDFTokenizer::tt_array_close || type == QPDFTokenizer::tt_dict_close) {
                nesting = std::max(0, nesting - 1);
                keyNext = nesting == 0;
            } else if (type == QPDFTokenizer::tt_name && nesting == 0 && keyNext) {
                key = token.getValue();
                keyNext = false;
            } else {
                if (type == QPDFTokenizer::tt_name && keyed && nesting <= 1) {
                    ++filters;
                    jpeg = jpeg || token.getValue() == "/DCT" || token.getValue() == "/DCTDecode";
                } else if (type == QPDFTokenizer::tt_integer && nesting == 0) {
                    if (key == "/W" || key == "/Width")
                        width = integerOf(token.getValue());
                    else if (key == "/H" || key == "/Height")
                        height = integerOf(token.getValue());
                }
                keyNext = nesting == 0;
            }
        }
        return names;
    }

    std::set<QPDFObjGen> m_seen;
    std::map<QPDFObjGen, double> m_pixels;
    // Pictures counted towards the page's total, content streams known to be drawn, the Type 3
    // fonts drawn, and the content streams read, with whether they were read as drawn.
    std::set<QPDFObjGen> m_drawn;
    std::set<QPDFObjGen> m_drawnContents;
    std::set<QPDFObjGen> m_drawnFonts;
    std::map<QPDFObjGen, bool> m_read;
    std::deque<Drawing> m_queue;
    int m_left = PdfLimits::maximumJudgedResourceObjects;
    qint64 m_contentLeft = PdfLimits::maximumJudgedContentBytes;
    double m_drawnPixels = 0;
    bool m_tooLarge = false;
};

} // namespace

bool PdfPageImageJudgement::isTooLarge(QPDFObjectHandle page)
{
    PageImageJudgement judgement;
    try {
        judgement.judge(QPDFPageObjectHelper(page));
    } catch (const std::exception &) {
        // What was read before the damage still counts.
    }
    return judgement.tooLarge();
}
