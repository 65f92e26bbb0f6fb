#pragma once

// What the text recognition module exports, resolved by name when it is loaded. Strings are
// UTF-8; those handed back are released with the module's free function.
extern "C" {

// Recognizes an 8-bit grey image with `languages` ("chi_sim+eng") from `dataPath` (null: the
// engine's own folder). Returns 1 and the lines, each ended by "\n", in *text; or 0 and a
// message in *text.
using OrvantaTextRecognizeFunction = int (*)(const unsigned char *grey, int width, int height, int bytesPerLine,
    const char *languages, const char *dataPath, char **text);
inline constexpr char orvantaTextRecognizeSymbol[] = "orvanta_text_recognize";

// Like the above, with each line's box: "left top width height<TAB>text\n" in pixels from the
// top-left corner. `dictionariesOff` starts the engine without its word lists.
using OrvantaTextRecognizeLinesFunction = int (*)(const unsigned char *grey, int width, int height, int bytesPerLine,
    const char *languages, const char *dataPath, int dictionariesOff, char **text);
inline constexpr char orvantaTextRecognizeLinesSymbol[] = "orvanta_text_recognize_lines";

// The installed languages ("eng", "chi_sim", ...), one per line, in *list; 0 when the engine
// cannot start.
using OrvantaTextLanguagesFunction = int (*)(const char *dataPath, char **list);
inline constexpr char orvantaTextLanguagesSymbol[] = "orvanta_text_languages";

using OrvantaTextFreeFunction = void (*)(char *text);
inline constexpr char orvantaTextFreeSymbol[] = "orvanta_text_free";

} // extern "C"
