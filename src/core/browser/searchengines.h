#pragma once

#include <QList>
#include <QString>

class SettingsStore;

// The search engines the address box and the search command may use.
namespace SearchEngines {

struct Engine
{
    // Stored in [Browser] Search Engine; empty for the build's own.
    QString key;
    // As the settings dialog lists it.
    QString name;
    // Where the search command goes.
    QString startPage;
    // A query address: %s stands for the query, percent-encoded.
    QString queryAddress;
};

inline constexpr const char kCustom[] = "custom";

// The build's search page first, then the engines to choose from, then the
// user's own address (key kCustom, with neither address filled in).
QList<Engine> Choices();
// The build's engine: TAVROLIN_SEARCH_PAGE, searched as a known engine of
// the same host is, otherwise with the query as its "q" parameter.
Engine BuildEngine();
// The engine the settings choose. An unknown key, or a custom address that
// is not usable, gives the build's engine.
Engine Chosen(const SettingsStore& store);
// True for an http: or https: address holding %s.
bool IsUsableCustomAddress(const QString& address);
// The custom engine's start page: its address up to the path, on its host.
QString StartPageOf(const QString& queryAddress);
// The query address for `text`, every %s replaced by the encoded text.
QString QueryFor(const Engine& engine, const QString& text);

} // namespace SearchEngines
