// Tesseract behind the text recognition module: the engine and its libraries load with the
// first recognition, not at start-up. One engine per thread and language string, since
// starting one is slow and an engine is not thread-safe.
#include "platform/vision/TextRecognitionModuleInterface.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace {

char *copied(const std::string &text)
{
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::unique_ptr<tesseract::TessBaseAPI> startedEngine(const char *dataPath, const char *languages, bool dictionariesOff)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    engine->SetVariable("debug_file", "/dev/null");
    // Word lists load with the engine, so they are switched off at its start.
    std::vector<std::string> names;
    std::vector<std::string> values;
    if (dictionariesOff) {
        names = {"load_system_dawg", "load_freq_dawg"};
        values = {"F", "F"};
    }
    if (engine->Init(dataPath, languages, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    engine->SetVariable("debug_file", "/dev/null");
    engine->SetVariable("preserve_interword_spaces", "1");
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

// Tesseract's OpenMP workers spin while they wait: on a busy machine a recognition becomes a
// hundred times slower. With no active levels every parallel region runs on the calling thread;
// the runtime may have been loaded before the module, so this is set through its functions.
void runParallelRegionsAlone()
{
    using SetLevels = void (*)(int);
    static const auto setLevels = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setLevels)
        setLevels(0);
}

tesseract::TessBaseAPI *cachedEngine(const char *dataPath, const char *languages, bool dictionariesOff = false)
{
    thread_local std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> engines;
    // Without a path the engine takes its folder from TESSDATA_PREFIX as it starts, so the key
    // holds the folder it would read now.
    const char *folder = dataPath ? dataPath : std::getenv("TESSDATA_PREFIX");
    const std::string key = std::string(folder ? folder : "") + '\n' + languages + (dictionariesOff ? "\n-" : "");
    auto found = engines.find(key);
    if (found == engines.end()) {
        auto engine = startedEngine(dataPath, languages, dictionariesOff);
        if (!engine)
            return nullptr;
        found = engines.emplace(key, std::move(engine)).first;
    }
    return found->second.get();
}

} // namespace

namespace {

// Recognizes the image with the thread's engine and hands each line's text (ends trimmed) to
// `take` while the iterator stands on it. False with a message in *text on failure; true with
// what `take` built otherwise.
template <typename Take>
int recognizedLines(const unsigned char *grey, int width, int height, int bytesPerLine, const char *languages,
    const char *dataPath, bool dictionariesOff, tesseract::PageSegMode mode, char **text, Take take)
{
    runParallelRegionsAlone();
    tesseract::TessBaseAPI *engine = cachedEngine(dataPath, languages, dictionariesOff);
    if (!engine) {
        *text = copied(std::string("no recognition data for ") + languages);
        return 0;
    }
    engine->SetPageSegMode(mode);
    engine->SetImage(grey, width, height, 1, bytesPerLine);
    if (engine->Recognize(nullptr) != 0) {
        engine->Clear();
        *text = copied("recognition failed");
        return 0;
    }
    std::string lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(engine->GetIterator());
    if (iterator) {
        do {
            std::unique_ptr<char[]> line(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!line)
                continue;
            std::string value(line.get());
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                value.pop_back();
            take(*iterator, value, lines);
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    engine->Clear();
    *text = copied(lines);
    return 1;
}

bool isBlank(const std::string &value)
{
    return value.find_first_not_of(' ') == std::string::npos;
}

} // namespace

extern "C" Q_DECL_EXPORT int orvanta_text_recognize(const unsigned char *grey, int width, int height, int bytesPerLine,
    const char *languages, const char *dataPath, char **text)
{
    return recognizedLines(grey, width, height, bytesPerLine, languages, dataPath, false, tesseract::PSM_AUTO, text,
        [](tesseract::ResultIterator &, const std::string &value, std::string &lines) {
            // A line of nothing but spaces is an empty one.
            if (!isBlank(value))
                lines += value + '\n';
        });
}

extern "C" Q_DECL_EXPORT int orvanta_text_recognize_lines(const unsigned char *grey, int width, int height,
    int bytesPerLine, const char *languages, const char *dataPath, int dictionariesOff, char **text)
{
    // Scattered labels and numbers, as on a device, rather than a page of prose.
    return recognizedLines(grey, width, height, bytesPerLine, languages, dataPath, dictionariesOff != 0,
        tesseract::PSM_SPARSE_TEXT, text,
        [](tesseract::ResultIterator &iterator, std::string value, std::string &lines) {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!iterator.BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                return;
            for (char &character : value) {
                if (character == '\n' || character == '\r' || character == '\t')
                    character = ' ';
            }
            if (isBlank(value))
                return;
            lines += std::to_string(left) + ' ' + std::to_string(top) + ' ' + std::to_string(right - left) + ' '
                + std::to_string(bottom - top) + '\t' + value + '\n';
        });
}

extern "C" Q_DECL_EXPORT int orvanta_text_languages(const char *dataPath, char **list)
{
    // Any installed language starts an engine that can list the others.
    tesseract::TessBaseAPI probe;
    probe.SetVariable("debug_file", "/dev/null");
    std::vector<std::string> languages;
    for (const char *first : {"eng", "chi_sim", "osd"}) {
        if (probe.Init(dataPath, first, tesseract::OEM_LSTM_ONLY) == 0) {
            probe.GetAvailableLanguagesAsVector(&languages);
            break;
        }
    }
    if (languages.empty())
        return 0;
    std::string joined;
    for (const std::string &language : languages)
        joined += language + '\n';
    *list = copied(joined);
    return 1;
}

extern "C" Q_DECL_EXPORT void orvanta_text_free(char *text)
{
    std::free(text);
}
