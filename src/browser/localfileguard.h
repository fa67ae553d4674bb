#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Holds a page opened from disk to the program's rule for the user's other
// files (AddressRules::LocalPageMayLoad), and shows the pictures and media
// it may load as foreign to it, so that script cannot read them back; set
// on the profile.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
