#pragma once

#include <QWebEnginePage>

// The engine page behind every document window's view.
class EnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit EnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);
};
