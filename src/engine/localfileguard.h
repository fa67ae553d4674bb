#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Holds a page opened from disk to the program's rule for the user's other
// files (AddressRules::LocalPageLoad), and gives it the files the rule
// calls foreign from another host, so that script cannot read them back;
// set on the profile.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
