#include "core/platform/engineswitches.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <QtGlobal>

namespace EngineSwitches {

namespace {
bool NamesProcessModel(const QByteArray& flag)
{
    for (const char* model : {"--process-per-site", "--process-per-tab", "--single-process"}) {
        if (flag == model)
            return true;
    }
    return false;
}
} // namespace

QByteArray WithProgramSwitches(const QByteArray& flags)
{
    QList<QByteArray> switches = flags.simplified().split(' ');
    switches.removeAll(QByteArray());
    bool modelChosen = false;
    bool isolationChosen = false;
    for (const QByteArray& flag : switches) {
        modelChosen = modelChosen || NamesProcessModel(flag);
        isolationChosen = isolationChosen || flag == "--site-per-process" ||
                          flag == "--disable-site-isolation-trials";
    }
    if (modelChosen)
        return switches.join(' ');
    // A window of a site that is already open in another window joins that
    // window's renderer instead of starting one of its own. Without site
    // isolation the engine would put every later site into the first
    // window's renderer as well.
    if (!isolationChosen)
        switches.append("--site-per-process");
    switches.append("--process-per-site");
    // Under site isolation the engine keeps an idle renderer ready for the
    // next site; it costs a renderer's memory all the time. The engine reads
    // one list of disabled features, so a list the user gave is extended.
    const QByteArray spare("SpareRendererForSitePerProcess");
    const QByteArray disable("--disable-features=");
    auto list = std::find_if(switches.begin(), switches.end(),
                             [&](const QByteArray& flag) { return flag.startsWith(disable); });
    if (list == switches.end())
        switches.append(disable + spare);
    else if (!list->mid(disable.size()).split(',').contains(spare))
        *list += (list->size() > disable.size() ? "," : "") + spare;
    return switches.join(' ');
}

void Apply()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            WithProgramSwitches(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

} // namespace EngineSwitches
