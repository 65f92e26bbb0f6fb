#pragma once

#include <QString>
#include <QtGlobal>

// Parts of the application kept in modules of their own, so that the libraries they pull in
// load when a tool first needs them rather than at start-up. Modules sit beside the program:
// <prefix>/lib/orvanta/modules next to <prefix>/bin.
namespace ModuleLibrary {

// The function `symbol` of the module `fileName` (loaded on first use, from any thread, and
// kept for the life of the process); null when the module or the function is missing.
QFunctionPointer resolve(const QString &fileName, const char *symbol);

// Typed form of resolve().
template <typename Function> Function function(const QString &fileName, const char *symbol)
{
    return reinterpret_cast<Function>(resolve(fileName, symbol));
}

} // namespace ModuleLibrary
