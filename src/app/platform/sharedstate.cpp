/*
 * Keeps the services passed in and works out the home page from their application folder.
 */
#include "app/platform/sharedstate.h"

#include "core/platform/settings.h"

SharedState::SharedState(Services services) : m_services(std::move(services)) {}

SharedState::~SharedState() = default;

QString SharedState::HomePage() const
{
    return ProductHomePage(m_services.applicationDir);
}
