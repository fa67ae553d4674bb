#pragma once

#include <QWidget>

class Module1;
class QFrame;
class QLabel;
class QTimer;

// The splash screen: shown by Main, it shows the frame after three seconds
// and closes itself.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(Module1& module, QWidget* parent = nullptr);

    // Shows the splash screen; the first call runs Form_Load first.
    void Show();

    QLabel* Image1 = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblVersion = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* OpeningTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void OpeningTimer_Timer();
    QLabel* AddLabel(const char* name, const QString& text, const QFont& font, int left, int top,
                     int width, int height, bool autoSize);

    Module1& m_module;
    bool m_loaded = false;
    bool m_opened = false;
};
