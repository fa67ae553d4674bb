#pragma once

#include <memory>

class QWebEngineProfile;

// The program's one engine profile. It is made on first use, so that nothing
// touches the engine before it is needed, and it must outlive every page.
class EngineProfile
{
public:
    EngineProfile();
    ~EngineProfile();

    QWebEngineProfile* profile();

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
};
