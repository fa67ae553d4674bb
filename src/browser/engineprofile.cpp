#include "browser/engineprofile.h"

#include <QWebEngineProfile>

EngineProfile::EngineProfile() = default;

EngineProfile::~EngineProfile() = default;

QWebEngineProfile* EngineProfile::profile()
{
    if (!m_profile)
        m_profile = std::make_unique<QWebEngineProfile>(QStringLiteral("Tavrolin"));
    return m_profile.get();
}
